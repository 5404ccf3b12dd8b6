#!/usr/bin/env bash
# Builds pegdrop in build/ and runs it.
#   scripts/run.sh [SECONDS]
# With a working display ($DISPLAY answers) the program simply starts there.
# Without one (a server, CI) it runs on a private virtual screen of 1024x768
# (tests/with-xvfb.sh): the start-up question is answered No through the X
# server, the program runs for SECONDS (default 10), a screenshot is saved to
# build/pegdrop-run.png, the bins' shares are read off the bars in that
# screenshot, Escape ends the program and its exit code is printed. The
# virtual screen is stopped afterwards.
set -euo pipefail
cd "$(dirname "$0")/.." || exit 1
program=$PWD/build/pegdrop
# Reads the bars off a screenshot, as the end-to-end tests do.
probe=$PWD/build/tests/e2e/pegdrop-e2e-probe

# Second stage, on the virtual screen.
if [[ "${1:-}" == --on-display ]]; then
  seconds=$2
  source scripts/lib/x11.sh
  screenshot=$PWD/build/pegdrop-run.png
  pid=""
  work=$(mktemp -d)
  cleanup() {
    if [[ -n "$pid" ]] && kill -0 "$pid" 2>/dev/null; then
      kill "$pid" 2>/dev/null
      wait "$pid" 2>/dev/null || true
    fi
    rm -rf "$work"
  }
  trap cleanup EXIT
  echo "No display found: running on a virtual screen $DISPLAY (1024x768)"

  "$program" &
  pid=$!
  box=$(find_window "Start FullScreen?" 10 "$pid") || { echo "run.sh: no start-up question" >&2; exit 1; }
  tap "$box" Escape
  echo "Answered the start-up question: No"
  window=$(find_window "$Title" 10 "$pid") || { echo "run.sh: no program window" >&2; exit 1; }
  echo "Running for $seconds s..."
  sleep "$seconds"

  import -window "$window" "$screenshot"
  echo "Screenshot: $screenshot"
  convert "$screenshot" -depth 8 "$work/view.ppm"
  echo "Bins' shares read from the bars in the window (about +-0.01):"
  "$probe" inspect "$work/view.ppm" 0 0 | awk '
    $1 == "bars" { for (i = 2; i <= NF; ++i) height[i - 2] = $i }
    $1 == "shares" { for (i = 2; i <= NF; ++i) share[i - 2] = height[i - 2] == 0 ? 0 : $i }
    END { for (i = 0; i < 7; ++i) printf "  bin %d: %.2f", i, share[i]; print "" }'

  tap "$window" Escape
  status=0
  wait "$pid" || status=$?
  pid=""
  echo "Escape pressed; pegdrop exited with code $status"
  exit 0
fi

seconds=${1:-10}
scripts/deps.sh build x
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build --target pegdrop -j"$(nproc)"

if [[ -n "${DISPLAY:-}" ]] && xdpyinfo >/dev/null 2>&1; then
  exec "$program"
fi
cmake --build build --target pegdrop-e2e-probe -j"$(nproc)" >/dev/null
exec tests/with-xvfb.sh 1024x768 bash scripts/run.sh --on-display "$seconds"
