#!/usr/bin/env bash
# Builds pegdrop in build/ and runs it.
#   scripts/run.sh [SECONDS]
# With a working display ($DISPLAY answers) the program simply starts there.
# Without one (a server, CI) it runs on a private virtual screen of 1024x768:
# the start-up question is answered No through the X server, the program runs
# for SECONDS (default 10), a screenshot is saved to build/pegdrop-run.png, the
# bins' shares are read off the bars in that screenshot, Escape ends the
# program and its exit code is printed. The virtual screen is stopped afterwards.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-10}

scripts/deps.sh build x
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build --target pegdrop -j"$(nproc)"
program=$PWD/build/pegdrop

if [[ -n "${DISPLAY:-}" ]] && xdpyinfo >/dev/null 2>&1; then
  exec "$program"
fi

readonly Title="Pegdrop - by Varonek - https://example.org/pegdrop"
screenshot=$PWD/build/pegdrop-run.png
fdfile=$(mktemp)
xvfb=""
pid=""
cleanup() {
  for p in "$pid" "$xvfb"; do
    if [[ -n "$p" ]] && kill -0 "$p" 2>/dev/null; then
      kill "$p" 2>/dev/null
      wait "$p" 2>/dev/null || true
    fi
  done
  rm -f "$fdfile"
}
trap cleanup EXIT

Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$fdfile" 2>/dev/null &
xvfb=$!
for _ in $(seq 100); do
  [[ -s "$fdfile" ]] && break
  sleep 0.05
done
[[ -s "$fdfile" ]] || { echo "run.sh: Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(head -n1 "$fdfile")"
echo "No display found: running on a virtual screen $DISPLAY (1024x768)"

# Top-level windows by exact name (no window manager: they are the root's children).
find_window() {
  for _ in $(seq 100); do
    id=$(xwininfo -root -children 2>/dev/null | grep -F "\"$1\"" | awk '{print $1}' | head -n1)
    [[ -n "$id" ]] && { echo "$id"; return 0; }
    sleep 0.1
  done
  return 1
}

"$program" &
pid=$!
box=$(find_window "Start FullScreen?") || { echo "run.sh: no start-up question" >&2; exit 1; }
xdotool windowfocus "$box"
xdotool key --window "$box" Escape
echo "Answered the start-up question: No"
window=$(find_window "$Title") || { echo "run.sh: no program window" >&2; exit 1; }
echo "Running for $seconds s..."
sleep "$seconds"

import -window "$window" "$screenshot"
echo "Screenshot: $screenshot"

# Bar i stands over x = 287.5 + 37.5 i ... + 37.5 of the 800x600 view, and a bar
# of h board units is 37.5 h pixels of plain green; h = share * 2.5 + 0.1.
echo "Bins' shares read from the bars in the window (about +-0.01):"
line=""
for i in {0..6}; do
  column=$(((2875 + 375 * i + 187) / 10))
  height=$(convert "$screenshot" -crop "1x600+$column+0" +repage txt:- | grep -c "#00FF00" || true)
  share=$(awk -v h="$height" 'BEGIN {s = (h / 37.5 - 0.1) / 2.5; if (h == 0) s = 0; printf "%.2f", s}')
  line+="  bin $i: $share"
done
echo "$line"

xdotool windowfocus --sync "$window"
xdotool keydown Escape
sleep 0.15
xdotool keyup Escape 2>/dev/null || true
status=0
wait "$pid" || status=$?
pid=""
echo "Escape pressed; pegdrop exited with code $status"
