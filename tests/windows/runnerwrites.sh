#!/usr/bin/env bash
# pegdrop-sim.exe under Wine: an output that cannot be written ends with exit
# 1 and one line, an existing file is replaced whole (the rename over it that
# Windows refuses unless asked), and --version does not hide a mistake.
#   runnerwrites.sh PEGDROP-SIM.EXE      (in the Wine prefix the caller made)
set -uo pipefail
exe=$1
source "$(dirname "$0")/../../scripts/lib/wine.sh"
# Wine itself, not wine-run.sh: its filter would stand between the program and
# the standard output under test.
wine_run=wine
work=$(mktemp -d "${TMPDIR:-/tmp}/pegdrop-writes.XXXXXX")
trap 'rm -rf "$work"' EXIT
passed=0
failed=0
expect() { # NAME CONDITION-STATUS DETAIL
  if [[ $2 -eq 0 ]]; then
    echo "ok    $1"
    passed=$((passed + 1))
  else
    echo "FAIL  $1: $3"
    failed=$((failed + 1))
  fi
}

"$wine_run" "$exe" --seed 1 --balls 50 >/dev/full 2>"$work/err"
status=$?
err=$(tr -d '\r' <"$work/err")
[[ $status -eq 1 && $(wc -l <<<"$err") -eq 1 && $err == "pegdrop-sim: cannot write standard output: "* ]]
expect "standard output on a full device" $? "exit $status, '$err'"

"$wine_run" "$exe" --seed 1 --balls 50 >&- 2>"$work/err"
status=$?
err=$(tr -d '\r' <"$work/err")
[[ $status -eq 1 && $err == "pegdrop-sim: cannot write standard output: Bad file descriptor" ]]
expect "standard output closed" $? "exit $status, '$err'"

first=$("$wine_run" "$exe" --seed 1 --balls 200 --runs 300 2>"$work/err" | head -1 | tr -d '\r')
err=$(tr -d '\r' <"$work/err")
[[ $first == "run 1 of 300" && -z $err ]]
expect "a reader that stops early (| head -1): quiet" $? "'$first', '$err'"

"$wine_run" "$exe" --seed 1 --balls 50 --output 'Z:\nonexistent\r.txt' 2>"$work/err"
status=$?
err=$(tr -d '\r' <"$work/err")
[[ $status -eq 1 && $err == 'pegdrop-sim: cannot write Z:\nonexistent\r.txt: '* ]]
expect "--output into a missing folder" $? "exit $status, '$err'"

echo old >"$work/report.json"
"$wine_run" "$exe" --seed 1 --balls 50 --format json --output "Z:${work//\//\\}\\report.json" 2>"$work/err"
status=$?
[[ $status -eq 0 ]] && grep -q '"seed": 1,' "$work/report.json" &&
  [[ $(ls -A "$work" | grep -cv '^err$') -eq 1 ]]
expect "--output replaces an existing file and leaves no temporary" $? \
  "exit $status, $(head -c 80 "$work/report.json"), $(ls -A "$work")"

# Frame times from a file: a list far longer than a Windows command line.
for ((i = 0; i < 23334; i++)); do echo "16,17,33"; done >"$work/times.txt"
from_file=$("$wine_run" "$exe" --seed 3 --frames 5000 --frame-ms-file "Z:${work//\//\\}\\times.txt" |
  tr -d '\r' | grep '^bins:')
listed=$("$wine_run" "$exe" --seed 3 --frames 5000 --frame-ms-list 16,17,33 | tr -d '\r' | grep '^bins:')
[[ -n $listed && $from_file == "$listed" ]]
expect "--frame-ms-file with 70002 frame times" $? "'$from_file' against '$listed'"

"$wine_run" "$exe" --version --bogus >/dev/null 2>&1
status=$?
[[ $status -eq 2 ]]
expect "--version --bogus" $? "exit $status"

echo "$passed passed, $failed failed"
[[ $failed -eq 0 ]]
