#!/usr/bin/env bash
# pegdrop-sim.exe under Wine runs a study's boards on threads of its own: every
# layout is the same file at --jobs 1 and --jobs 4, and the merge of a study's
# two halves is the study run at once.
#   runnerjobs.sh PEGDROP-SIM.EXE      (in the Wine prefix the caller made)
set -uo pipefail
exe=$1
source "$(dirname "$0")/runnerlib.sh" jobs

# Files, not standard output: the C runtime writes those in binary mode.
study=(--seed 3 --balls 400 --runs 8 --every 150)
for layout in text csv json jsonl; do
  for jobs in 1 4; do
    wine "$exe" "${study[@]}" --format "$layout" --jobs "$jobs" --output "$work/$layout-$jobs" \
      2>"$work/err-$jobs"
  done
  cmp -s "$work/$layout-1" "$work/$layout-4" && [[ $(wc -c <"$work/$layout-1") -gt 1000 ]]
  expect "$layout: --jobs 1 and --jobs 4 write the same file" $? "$(cmp "$work/$layout-1" "$work/$layout-4" 2>&1)"
done

wine "$exe" --seed 3 --balls 400 --runs 3 --every 150 --format jsonl --output "$work/a.jsonl"
wine "$exe" --seed 6 --balls 400 --runs 5 --every 150 --format jsonl --output "$work/b.jsonl"
wine "$exe" --merge "$work/b.jsonl" "$work/a.jsonl" --format jsonl --output "$work/merged.jsonl" \
  2>"$work/err"
cmp -s "$work/merged.jsonl" "$work/jsonl-1"
expect "the merged halves are the study run at once" $? "$(tr -d '\r' <"$work/err")"

finish
