#!/usr/bin/env bash
# Fuzzes --merge for a bounded time from the kept inputs:
#   run_fuzz.sh MERGE-FUZZ CORPUS-FOLDER WORK-FOLDER SECONDS
# New inputs go to WORK-FOLDER/fuzz-corpus (the kept folder is only read); an
# input that fails is written to WORK-FOLDER/fuzz-failures/ to be kept.
set -uo pipefail
fuzz=$1 corpus=$2 work=$3 seconds=$4
mkdir -p "$work/fuzz-corpus" "$work/fuzz-failures"
# Leaks are the sanitized tests' business; libFuzzer's own check stays on.
"$fuzz" -max_total_time="$seconds" -timeout=30 -rss_limit_mb=2048 -max_len=262144 \
  -print_final_stats=1 -artifact_prefix="$work/fuzz-failures/" \
  "$work/fuzz-corpus" "$corpus" 2>"$work/fuzz.log"
status=$?
grep -E '^(stat::number_of_executed_units|stat::peak_rss_mb|#[0-9]+ +DONE)' "$work/fuzz.log"
if [[ $status -eq 0 ]]; then
  echo "ok    $seconds s of fuzzing"
  echo "1 passed, 0 failed"
else
  tail -40 "$work/fuzz.log"
  echo "FAIL  an input failed: $(ls "$work/fuzz-failures")"
  echo "0 passed, 1 failed"
fi
exit $status
