#!/usr/bin/env bash
# Fails when the objects of an archive or executable hold x87 arithmetic: on
# 32-bit x86 that evaluates doubles with 64-bit mantissas, and the simulation
# would give other boards than every other build. Loads and stores (a double
# returned in st(0), as the 32-bit calling convention wants) are not arithmetic.
#   sse-only.sh OBJDUMP FILE
set -uo pipefail
objdump=$1
file=$2
found=$("$objdump" -d --no-show-raw-insn "$file" | awk -F'\t' '
  /^[0-9a-f]+ <.*>:$/ { symbol = $0 }
  NF >= 2 {
    split($2, word, " ")
    if (word[1] ~ /^f(i?(add|sub|subr|mul|div|divr)|sqrt|abs|chs|prem1?|rndint|scale|sin|cos|sincos|ptan|patan|2xm1|yl2x|yl2xp1|xtract|u?comi?|icom|tst|xam)[slt]?p?p?$/)
      print symbol "  " word[1]
  }')
if [[ -n $found ]]; then
  echo "sse-only.sh: $file holds x87 arithmetic (build it with -msse2 -mfpmath=sse):" >&2
  sort <<<"$found" | uniq -c | sort -rn | head -20 >&2
  exit 1
fi
