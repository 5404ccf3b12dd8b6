#!/usr/bin/env bash
# Builds pegdrop in build/ and runs it.
#   scripts/run.sh [SECONDS]
# With a working display ($DISPLAY answers) the program simply starts there.
# Without one (a server, CI) it runs on a private virtual screen of 1024x768
# (tests/with-xvfb.sh): the start-up question is answered No (Escape) through
# the X server, the program runs for SECONDS (default 10), a screenshot is saved to
# build/pegdrop-run.png, the bins' shares are read off the bars in that
# screenshot, Escape ends the program and its exit code is printed. The
# virtual screen is stopped afterwards.
#   scripts/run.sh web [SECONDS]
# Builds the page (build-web/pegdrop.html) and serves it on 127.0.0.1. With a
# display it opens it in the default browser; without one it runs it in
# headless Chromium for SECONDS (default 10), answers No, saves a screenshot
# to build-web/pegdrop-web.png, reads the bins' shares off it, presses Escape
# and prints the exit code.
set -euo pipefail
cd "$(dirname "$0")/.." || exit 1
program=$PWD/build/pegdrop
# Reads the bars off a screenshot, as the end-to-end tests do.
probe=$PWD/build/tests/e2e/pegdrop-e2e-probe

# Reads the shares off a screenshot of the bars (PNG, 800 x 600 at 0, 0).
print_shares() {
  local work
  work=$(mktemp -d)
  convert "$1" -depth 8 "$work/view.ppm"
  echo "Bins' shares read from the bars (about +-0.01):"
  "$probe" inspect "$work/view.ppm" 0 0 | awk '
    $1 == "bars" { for (i = 2; i <= NF; ++i) height[i - 2] = $i }
    $1 == "shares" { for (i = 2; i <= NF; ++i) share[i - 2] = height[i - 2] == 0 ? 0 : $i }
    END {
      for (i = 0; i < 7; ++i) counted += height[i]
      # The first ball reaches a bin after about 7 s of the program'"'"'s time.
      if (counted == 0) { print "  none yet: no ball has been counted (the first takes about 7 s)"; exit }
      for (i = 0; i < 7; ++i) printf "  bin %d: %.2f", i, share[i]; print ""
    }'
  rm -rf "$work"
}

if [[ "${1:-}" == web ]]; then
  seconds=${2:-10}
  scripts/deps.sh web
  command -v npm >/dev/null || scripts/deps.sh web-npm
  NODE_PATH=/usr/share/nodejs emcmake cmake -S . -B build-web -DCMAKE_BUILD_TYPE=MinSizeRel >/dev/null
  cmake --build build-web --target pegdrop -j"$(nproc)"
  if [[ -n "${DISPLAY:-}" ]] && xdpyinfo >/dev/null 2>&1; then
    port=8800
    while (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; do port=$((port + 1)); done
    echo "Serving build-web on http://127.0.0.1:$port/pegdrop.html (Ctrl+C stops)"
    (sleep 1 && xdg-open "http://127.0.0.1:$port/pegdrop.html" >/dev/null 2>&1) &
    exec python3 -m http.server "$port" --bind 127.0.0.1 --directory build-web
  fi
  scripts/deps.sh build x
  cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build build --target pegdrop-e2e-probe -j"$(nproc)" >/dev/null
  [[ -d node_modules/puppeteer-core ]] ||
    npm ci --no-audit --no-fund --silent
  echo "No display found: running the page in headless Chromium"
  screenshot=$PWD/build-web/pegdrop-web.png
  result=$(mktemp)
  trap 'rm -f "$result"' EXIT
  node tests/web/run-headless.mjs build-web "$seconds" "$screenshot" | tee "$result" | grep -v '^EXIT '
  print_shares "$screenshot"
  echo "pegdrop exited with code $(sed -n 's/^EXIT //p' "$result")"
  exit 0
fi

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
  print_shares "$screenshot"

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
