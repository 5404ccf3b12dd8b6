#!/usr/bin/env bash
# pegdrop-sim.exe under Wine: an output that cannot be written ends with exit
# 1 and one line, an existing file is replaced whole (the rename over it that
# Windows refuses unless asked), a device is written into, a folder is refused
# before the run, Ctrl+C keeps the run so far, and --version does not hide a
# mistake.
#   runnerwrites.sh PEGDROP-SIM.EXE      (in the Wine prefix the caller made)
set -uo pipefail
exe=$1
source "$(dirname "$0")/runnerlib.sh" writes
# Wine itself, not wine-run.sh: its filter would stand between the program and
# the standard output under test.
wine_run=wine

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

# Devices are written into, never replaced: NUL takes the report and no file
# named NUL appears; '-' is standard output.
(cd "$work" && "$wine_run" "$exe" --seed 1 --balls 50 --output NUL --svg nul.svg 2>"$work/err")
status=$?
[[ $status -eq 0 && ! -s $work/err && $(ls -A "$work" | grep -ci '^nul') -eq 0 ]]
expect "--output NUL, --svg nul.svg: the null device" $? "exit $status, $(ls -A "$work")"
out=$("$wine_run" "$exe" --seed 1 --balls 50 --output - 2>"$work/err" | tr -d '\r' | grep '^bins:')
[[ $out == "bins: "* && ! -e $work/- ]]
expect "--output -: standard output" $? "'$out'"

# A folder is refused before the run (10^8 balls would take an hour).
mkdir "$work/folder"
start=$(date +%s%N)
"$wine_run" "$exe" --seed 1 --balls 100000000 --output "Z:${work//\//\\}\\folder" 2>"$work/err"
status=$?
elapsed=$((($(date +%s%N) - start) / 1000000))
err=$(tr -d '\r' <"$work/err")
[[ $status -eq 1 && $err == *"folder: Is a directory" && $elapsed -lt 20000 ]]
expect "a folder refused before the run (${elapsed} ms)" $? "exit $status, '$err'"
rmdir "$work/folder"

# Ctrl+C: Wine turns SIGINT into the console's Ctrl+C event. The run is under
# way once its ball records reach their temporary; then every output is
# written as an interrupted run, no temporary stays, and the exit code is 130.
interrupted=$work/interrupted
mkdir "$interrupted"
(cd "$interrupted" && exec "$wine_run" "$exe" --seed 7 --balls 100000000 --output r.txt \
  --svg h.svg --balls-out b.csv >"$work/out" 2>"$work/err") &
runner=$!
windows_pid() { # the Unix process of the Windows program, by its folder
  local p
  for p in /proc/[0-9]*; do
    [[ $(readlink "$p/cwd" 2>/dev/null) == "$interrupted" ]] &&
      tr '\0' ' ' <"$p/cmdline" 2>/dev/null | grep -v '^start.exe' | grep -q 'pegdrop-sim.exe --seed 7' && echo "${p#/proc/}"
  done
}
pid=
for ((i = 0; i < 600; i++)); do
  pid=$(windows_pid | head -1)
  [[ -n $pid ]] && compgen -G "$interrupted/.b.csv.tmp-*" >/dev/null &&
    [[ $(stat -c %s "$interrupted"/.b.csv.tmp-* 2>/dev/null | head -1) -gt 0 ]] && break
  sleep 0.1
done
[[ -n $pid ]] && kill -INT "$pid"
wait "$runner"
status=$?
err=$(tr -d '\r' <"$work/err")
report=$(tr -d '\r' <"$interrupted/r.txt" 2>/dev/null)
total=$(grep -o ' total: [0-9]*' <<<"$report" | grep -o '[0-9]*')
[[ $status -eq 130 && -n $total && $report == *"interrupted after $total balls"* &&
  $err == "pegdrop-sim: interrupted by Ctrl+C after $total balls; the outputs hold the run so far" &&
  $(ls -A "$interrupted" | tr '\n' ' ') == "b.csv h.svg r.txt " ]] &&
  grep -q "$total balls, 16 ms frames, generator common (interrupted)" "$interrupted/h.svg"
expect "Ctrl+C: the run so far written, exit 130, no temporary" $? \
  "pid '$pid', exit $status, '$err', $(ls -A "$interrupted"), $(head -2 <<<"$report")"

"$wine_run" "$exe" --version --bogus >/dev/null 2>&1
status=$?
[[ $status -eq 2 ]]
expect "--version --bogus" $? "exit $status"

finish
