#!/usr/bin/env bash
# Times the runner against another build of it (today's, say), side by side:
# each case runs with both in turns, REPEATS times, and the table gives each
# one's median seconds and the median of the per-round ratios new / old. The
# new runner draws from the C library here, as the old one does, so both
# simulate the same boards (their bins lines are compared).
#   speed.sh OLD-RUNNER NEW-RUNNER [REPEATS]      (default 5)
set -uo pipefail
old=$1
new=$2
repeats=${3:-5}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

seconds() { # OUTPUT-FILE COMMAND-TEXT: runs it, prints its wall time in seconds
  local out=$1 start end
  start=$(date +%s.%N)
  eval "$2" >"$out" 2>/dev/null
  end=$(date +%s.%N)
  echo "$end - $start" | bc -l
}

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

printf '| case | old s | new s | new / old, median (min-max) |\n|---|---|---|---|\n'
while IFS='|' read -r name old_args new_args rounds; do
  rounds=${rounds:-$repeats}
  : >"$work/old" >"$work/new" >"$work/ratio"
  for ((i = 0; i < rounds; i++)); do
    a=$(seconds "$work/old.out" "$old_args")
    b=$(seconds "$work/new.out" "$new_args")
    echo "$a" >>"$work/old"
    echo "$b" >>"$work/new"
    echo "$b / $a" | bc -l >>"$work/ratio"
    if [[ $(grep '^bins:' "$work/old.out") != $(grep '^bins:' "$work/new.out") ]]; then
      echo "$name: the two runners counted different bins" >&2
    fi
  done
  printf '| %s | %.2f | %.2f | %.2f (%.2f-%.2f) |\n' "$name" "$(median <"$work/old")" \
    "$(median <"$work/new")" "$(median <"$work/ratio")" "$(sort -g "$work/ratio" | head -1)" \
    "$(sort -g "$work/ratio" | tail -1)"
done <<CASES
100,000 balls|\$old --seed 7 --balls 100000|\$new --seed 7 --balls 100000 --generator crt|
100,000 balls, new with --balls-out|\$old --seed 7 --balls 100000|\$new --seed 7 --balls 100000 --generator crt --balls-out $work/balls.csv|
--runs 20 --balls 10000 (old: 20 runs one after the other)|for s in \$(seq 1 20); do \$old --seed \$s --balls 10000; done|\$new --seed 1 --runs 20 --balls 10000 --generator crt|
1,000,000 balls|\$old --seed 7 --balls 1000000|\$new --seed 7 --balls 1000000 --generator crt|3
CASES
