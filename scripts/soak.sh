#!/usr/bin/env bash
# A long run of the real program on a private virtual screen of 800x600:
#   scripts/soak.sh MINUTES [PROGRAM]
# PROGRAM defaults to build/pegdrop (built here, Release). The start-up
# question is answered No; every 30 s the program's resident memory (all of
# it, its heap and its anonymous mappings), processor use since the last
# sample, threads and open file descriptors are read from /proc; every two
# minutes F1 goes to fullscreen and, a few seconds later, back to the window.
# At the end Escape ends the program; a table and the memory's growth per
# minute over each half of the run follow. Not part of the test suite.
set -euo pipefail
cd "$(dirname "$0")/.." || exit 1

minutes=${1:?usage: soak.sh MINUTES [PROGRAM]}
program=${2:-}
if [[ -z "$program" ]]; then
  scripts/deps.sh build x
  cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build build --target pegdrop -j6 >/dev/null
  program=$PWD/build/pegdrop
fi
# The run itself goes on a private virtual screen.
if [[ -z "${SOAK_ON_DISPLAY:-}" ]]; then
  SOAK_ON_DISPLAY=1 exec tests/with-xvfb.sh 800x600 bash scripts/soak.sh "$minutes" "$program"
fi
source scripts/lib/x11.sh

readonly Interval=30
readonly ToggleEvery=4 # samples
ticksPerSecond=$(getconf CLK_TCK)
pid=""
cleanup() {
  if [[ -n "$pid" ]] && kill -0 "$pid" 2>/dev/null; then
    kill "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null || true
  fi
}
trap cleanup EXIT

toggles=0
# F1 on the current window; waits for it to go and for the window that replaces it.
toggle() {
  local old=$window
  tap "$old" F1 || true
  for _ in $(seq 100); do
    xwininfo -id "$old" >/dev/null 2>&1 || break
    sleep 0.05
  done
  window=$(find_window "$Title" 10 "$pid") || { echo "soak.sh: no window after F1" >&2; exit 1; }
  toggles=$((toggles + 1))
}

kib() { awk -v k="$1" 'BEGIN {printf "%.1f", k / 1024}'; }
cpu_ticks() { awk '{print $14 + $15}' "/proc/$pid/stat"; }

"$program" &
pid=$!
box=$(find_window "Start FullScreen?" 10 "$pid") || { echo "soak.sh: no start-up question" >&2; exit 1; }
tap "$box" Escape || true
window=$(find_window "$Title" 10 "$pid") || { echo "soak.sh: no program window" >&2; exit 1; }
echo "soak: $program, $minutes min on $DISPLAY (800x600), pid $pid"

samples=$((minutes * 60 / Interval))
start=$SECONDS
lastTicks=$(cpu_ticks)
lastAt=$start
rows=()
rssAt=()
printf '%6s %8s %8s %8s %6s %7s %4s %7s\n' minute rss_MB heap_MB anon_MB cpu_% threads fds toggles
for ((n = 0; n <= samples; n++)); do
  # Sample n is taken Interval * n seconds after the start.
  wait_for=$((start + n * Interval - SECONDS))
  ((wait_for > 0)) && sleep "$wait_for"
  kill -0 "$pid" 2>/dev/null || { echo "soak.sh: the program ended by itself" >&2; exit 1; }
  rss=$(awk '/^VmRSS:/ {print $2}' "/proc/$pid/status")
  threads=$(awk '/^Threads:/ {print $2}' "/proc/$pid/status")
  heap=$(awk '/\[heap\]/ {h = 1; next} /^[0-9a-f]+-/ {h = 0} h && /^Rss:/ {print $2}' \
    "/proc/$pid/smaps")
  anon=$(awk '/^Anonymous:/ {print $2}' "/proc/$pid/smaps_rollup")
  fds=$(find "/proc/$pid/fd" -mindepth 1 | wc -l)
  ticks=$(cpu_ticks)
  now=$SECONDS
  cpu=$(awk -v t=$((ticks - lastTicks)) -v s=$((now - lastAt)) -v hz="$ticksPerSecond" \
    'BEGIN {printf "%.0f", (s > 0 ? 100 * t / hz / s : 0)}')
  lastTicks=$ticks lastAt=$now
  row=$(printf '%6.1f %8s %8s %8s %6s %7s %4s %7s' "$(awk -v s=$((now - start)) \
    'BEGIN {print s / 60}')" "$(kib "$rss")" "$(kib "${heap:-0}")" "$(kib "$anon")" "$cpu" \
    "$threads" "$fds" "$toggles")
  echo "$row"
  rows+=("$row")
  rssAt+=("$rss")
  # Now and then F1 there and back, between samples.
  if ((n < samples && n % ToggleEvery == ToggleEvery - 1)); then
    toggle
    sleep 3
    toggle
  fi
done

window=$(find_window "$Title" 10 "$pid") || true
tap "$window" Escape || true
status=0
for _ in $(seq 100); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.05
done
kill -0 "$pid" 2>/dev/null && { echo "soak.sh: Escape did not end the program" >&2; exit 1; }
wait "$pid" || status=$?
pid=""

echo
echo "| minute | resident MB | heap MB | anonymous MB | CPU % | threads | fds | F1 presses |"
echo "|---|---|---|---|---|---|---|---|"
for row in "${rows[@]}"; do
  read -r -a f <<<"$row"
  echo "| ${f[0]} | ${f[1]} | ${f[2]} | ${f[3]} | ${f[4]} | ${f[5]} | ${f[6]} | ${f[7]} |"
done
# Growth per minute from the end of the first minute (the start-up's own
# allocations done) to the middle, and from the middle to the end.
first=$((60 / Interval))
half=$(((samples + first) / 2))
if ((half > first)); then
  awk -v a="${rssAt[first]}" -v b="${rssAt[half]}" -v c="${rssAt[samples]}" \
    -v m=$(((half - first) * Interval)) -v m2=$(((samples - half) * Interval)) 'BEGIN {
      printf "resident memory growth: %.3f MB/min from minute %.1f to %.1f, %.3f MB/min to the end\n",
        (b - a) / 1024 / (m / 60), 1, (1 + m / 60), (c - b) / 1024 / (m2 / 60) }'
fi
echo "exit code $status"
exit "$status"
