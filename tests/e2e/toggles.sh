#!/usr/bin/env bash
# Many taps of F1 in a row (fullscreen and framed in turn, on a screen of
# 800x600): the program's resident memory, threads and open file descriptors
# at 0, 50, 100 and 200 toggles (or the given counts), and whether they stay
# flat. Run by hand, not by the test suite (some 200 rebuilds of the window):
#   tests/with-xvfb.sh 800x600 tests/e2e/toggles.sh PROGRAM PROBE [COUNTS...]
source "$(dirname "$0")/lib.sh"

counts=("${@:3}")
((${#counts[@]})) || counts=(0 50 100 200)

sample() {
  local rss threads fds
  rss=$(awk '/^VmRSS:/ {printf "%.1f", $2 / 1024}' "/proc/$pid/status")
  threads=$(awk '/^Threads:/ {print $2}' "/proc/$pid/status")
  fds=$(find "/proc/$pid/fd" -mindepth 1 | wc -l)
  printf '| %s | %s | %s | %s |\n' "$1" "$rss" "$threads" "$fds"
  rows+=("$1 $rss $threads $fds")
}

start_watched_program
open_answered framed
sleep 2 # the first frames' own allocations
rows=()
echo "| toggles | resident MB | threads | fds |"
echo "|---|---|---|---|"
done_toggles=0
for target in "${counts[@]}"; do
  while ((done_toggles < target)); do
    n=$((done_toggles + 1))
    # X window ids come round again: only events after this tap are this window's.
    mark_events
    tap "$win" F1 || fail "toggle $n: cannot focus window $win"
    wait_destroyed "$win" 20 || fail "toggle $n: the window stayed"
    win=$(wait_new_window "$Title" 10) || fail "toggle $n: no new window"
    done_toggles=$n
  done
  sleep 1 # a few frames in the new window
  sample "$done_toggles"
done

tap "$win" Escape || fail "cannot focus window $win"
wait_exit 20
((status == 0)) || fail "exit code $status"

# Flat: threads and descriptors as at the first count, memory within 2 MB of it.
read -r _ rss0 threads0 fds0 <<<"${rows[0]}"
read -r _ rssN threadsN fdsN <<<"${rows[-1]}"
((threadsN == threads0)) || fail "threads went from $threads0 to $threadsN"
((fdsN == fds0)) || fail "file descriptors went from $fds0 to $fdsN"
awk -v a="$rss0" -v b="$rssN" 'BEGIN {exit !(b - a < 2)}' || fail "memory went from $rss0 to $rssN MB"
echo "PASS"
