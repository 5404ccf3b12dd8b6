#!/usr/bin/env bash
# Builds both Windows targets and runs their tests under Wine through ctest in
# each cross build tree: the simulation suite (in one Wine prefix made here for
# the run) and the end-to-end runs of pegdrop.exe (each on its own X server in
# its own prefix). Every prefix is removed afterwards.
#   test.sh [i686|x86_64|all]      (default: all)
set -uo pipefail
cd "$(dirname "$0")/../.." || exit 1
targets=${1:-all}
[[ $targets == all ]] && targets="i686 x86_64"

for tool in wine wineserver Xvfb xdotool xwininfo import convert cc; do
  command -v "$tool" >/dev/null || { echo "test.sh: '$tool' is missing (scripts/deps.sh windows x)" >&2; exit 1; }
done

source scripts/lib/wine.sh
work=$(mktemp -d "${TMPDIR:-/tmp}/pegdrop-wine.XXXXXX")
# Every test with its own temporary files uses TMPDIR too: all of it goes with
# the work folder.
use_wine_prefix "$work"
# Stopping the server is enough: waiting on it afterwards would start a new one.
trap 'wineserver -k 2>/dev/null; rm -rf "$work"' EXIT
echo "--- Wine prefix for the simulation suite"
wineboot -i >/dev/null 2>&1
wineserver -w
# Many test processes start and end side by side: a server that quits when it
# goes idle can do so just as the next one connects ("recvmsg: Connection reset
# by peer"). Keep one running for the whole run (the trap stops it), and start
# Wine's own background processes now, on no output of ours: they live as long
# as the server, and any that a test started would hold that test's output open.
wineserver -p >/dev/null 2>&1
wine cmd /c exit >/dev/null 2>&1

status=0
for target in $targets; do
  if ! scripts/windows/build.sh "$target" >"$work/build.log" 2>&1; then
    cat "$work/build.log"
    echo "build for $target failed" >&2
    status=1
    continue
  fi
  grep -E '^---|warning:' "$work/build.log"
  echo
  echo "=== Windows $target under Wine ==="
  ctest --test-dir "out/windows/$target/build" --output-on-failure -j"$(nproc)" || status=1
done
exit $status
