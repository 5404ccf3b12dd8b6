#!/usr/bin/env bash
# The program's binary holds nothing of the layer's test controls: no symbol
# that only the testable layer defines (the journal, the controls' interface,
# resetCloseSignals, the hooks' bodies and the lambdas they run), and none of
# the hooks the program's build compiles to nothing.
# Usage: nocontrols.sh NM PROGRAM TESTABLE_LIBRARY PRODUCT_LIBRARY
set -uo pipefail
nm=$1 program=$2 testable=$3 product=$4

fail() {
  echo "FAIL: $*"
  echo "1 checks, 0 passed, 1 failed"
  exit 1
}

defined() { # mangled names of the global text and data symbols an archive defines
  "$nm" -P --defined-only "$1" 2>/dev/null |
    awk 'NF >= 2 && $1 !~ /^\./ && $2 ~ /^[TWDBRV]$/ { print $1 }' | sort -u
}

controls=$(comm -23 <(defined "$testable") <(defined "$product"))
[[ -n $controls ]] || fail "the testable layer defines nothing the product layer lacks"
names=$("$nm" -P "$program" | awk '{ print $1 }' | sort -u)
[[ -n $names ]] || fail "no symbols read from $program"
hooks='pegdrop::platform::(journalCall|journalMessage|injectedFailure|scriptedBoxAnswer|'
hooks+='adjustedTick|noteFailure|frameSwapped|recordRequest|resetCloseSignals|addToJournal|controls)\b'
found=$({
  comm -12 <(echo "$controls") <(echo "$names") | c++filt
  echo "$names" | c++filt | grep -E "$hooks"
} | sort -u)
[[ -z $found ]] || fail "test-control symbols in $program:"$'\n'"$found"
echo "$(wc -l <<<"$controls") test-control symbols, none in $(basename "$program")"
echo "1 checks, 1 passed, 0 failed"
