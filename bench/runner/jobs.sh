#!/usr/bin/env bash
# A study on threads against the same study on one: pegdrop-sim --runs 200
# --balls 10000 at --jobs N (default 8) and at --jobs 1, in turns, REPEATS
# times (default 3). Prints the load before each run, min/median/max seconds
# of each and of the speed-up (one thread's time over N threads' in the same
# round), and compares the two reports byte for byte (exit 1 if they differ).
#   bench/runner/jobs.sh PEGDROP-SIM [REPEATS] [N]     (a Release build)
set -uo pipefail
sim=$1
repeats=${2:-3}
jobs=${3:-8}
study=(--seed 1 --runs 200 --balls 10000)
work=$(mktemp -d "${TMPDIR:-/tmp}/pegdrop-jobs-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT

seconds() { # OUTPUT-FILE JOBS: runs the study, prints its wall time in seconds
  local start end
  start=$(date +%s.%N)
  "$sim" "${study[@]}" --jobs "$2" >"$1" || echo "bench: the run at --jobs $2 failed" >&2
  end=$(date +%s.%N)
  echo "$end - $start" | bc -l
}
load() { cut -d' ' -f1-3 /proc/loadavg; }
stats() { # min median max of the numbers on standard input
  sort -g | awk '{ v[NR] = $1 } END {
    printf "%.2f %.2f %.2f", v[1], (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2, v[NR] }'
}

echo "pegdrop-sim ${study[*]}: --jobs 1 against --jobs $jobs, $repeats rounds, $(nproc) cores"
same=0
for ((round = 1; round <= repeats; round++)); do
  before1=$(load)
  one=$(seconds "$work/one" 1)
  beforeN=$(load)
  many=$(seconds "$work/many" "$jobs")
  printf 'round %d: --jobs 1 %.2f s (load %s), --jobs %d %.2f s (load %s), speed-up %.2f\n' \
    "$round" "$one" "$before1" "$jobs" "$many" "$beforeN" "$(echo "$one / $many" | bc -l)"
  echo "$one" >>"$work/ones"
  echo "$many" >>"$work/manys"
  echo "$one / $many" | bc -l >>"$work/ups"
  cmp "$work/one" "$work/many" || same=1
done
read -r a b c < <(stats <"$work/ones")
echo "--jobs 1:  min $a s, median $b s, max $c s"
read -r a b c < <(stats <"$work/manys")
echo "--jobs $jobs:  min $a s, median $b s, max $c s"
read -r a b c < <(stats <"$work/ups")
echo "speed-up:  min $a, median $b, max $c"
if [[ $same -eq 0 ]]; then
  echo "reports: the same bytes in every round (cmp)"
fi
exit $same
