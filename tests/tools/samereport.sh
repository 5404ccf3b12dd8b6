#!/usr/bin/env bash
# The runner's reports for two fixed command lines must be the ones in
# EXPECTED-FOLDER, byte for byte: the Linux build and both Windows builds
# compare with the same files, so the three print the same board for a seed.
#   samereport.sh EXPECTED-FOLDER RUNNER [--crt-too]
# A Windows RUNNER (*.exe) runs under Wine in the prefix the caller made.
# --crt-too: the C library's generator must give the same report as well
# (the Windows runtimes' rand() is the common generator).
set -uo pipefail
expected=$1
runner=$2
crt_too=${3:-}
here=$(cd "$(dirname "$0")" && pwd)
passed=0
failed=0

run() {
  if [[ $runner == *.exe ]]; then
    "$here/../../scripts/windows/wine-run.sh" "$runner" "$@"
  else
    "$runner" "$@"
  fi
}

compare() { # NAME EXPECTED-TEXT ACTUAL-TEXT
  if [[ "$2" == "$3" ]]; then
    echo "ok    $1"
    passed=$((passed + 1))
  else
    echo "FAIL  $1"
    diff <(echo "$2") <(echo "$3") | head -20
    failed=$((failed + 1))
  fi
}

while IFS='|' read -r name arguments; do
  [[ -z "$name" ]] && continue
  want=$(cat "$expected/$name.txt")
  # shellcheck disable=SC2086
  got=$(run $arguments)
  compare "$name: $arguments" "$want" "$got"
  echo "      $(grep '^bins:' <<<"$got")"
  if [[ $crt_too == --crt-too ]]; then
    # shellcheck disable=SC2086
    got=$(run $arguments --generator crt | sed 's/, generator crt, /, generator common, /')
    compare "$name: $arguments --generator crt" "$want" "$got"
  fi
done <"$expected/commands"

echo "$passed passed, $failed failed"
[[ $failed -eq 0 ]]
