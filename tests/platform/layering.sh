#!/usr/bin/env bash
# Each object of a layer's archive calls only objects before it in the archive
# (its sources' order in platform/CMakeLists.txt): read from nm, a symbol an
# object needs that a later object defines is a call back up.
#   layering.sh NM ARCHIVE [OUTSIDE-OBJECT...]
# OUTSIDE objects (the test controls, which every layer's file may reach
# through core/journal.h) are left out of the order.
set -euo pipefail
nm=$1 archive=$2
shift 2
outside=" $* "

"$nm" -A -P "$archive" | awk -v outside="$outside" '
  {
    member = $1; sub(/^.*\[/, "", member); sub(/\]:$/, "", member)
    if (index(outside, " " member " ")) next
    if (!(member in position)) { position[member] = ++count; order[count] = member }
    symbol = $2; type = $3
    if (type == "U") needs[member] = needs[member] " " symbol
    else if (type ~ /^[TDBR]$/) definer[symbol] = member
  }
  END {
    passed = 0; failed = 0
    for (i = 1; i <= count; ++i) {
      member = order[i]; bad = 0
      n = split(needs[member], wanted, " ")
      for (k = 1; k <= n; ++k) {
        by = definer[wanted[k]]
        if (by != "" && position[by] > i) {
          printf "%s calls %s of %s, which comes after it\n", member, wanted[k], by
          bad = 1
        }
      }
      if (bad) failed++; else passed++
    }
    printf "%d passed, %d failed\n", passed, failed
    exit failed > 0
  }'
