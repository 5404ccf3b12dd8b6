#!/usr/bin/env bash
# Builds both Windows targets and runs their tests under Wine through ctest in
# each cross build tree, the two targets' suites side by side: the simulation
# suite (in a Wine prefix made here for the target's run, with a server of its
# own) and the end-to-end runs of pegdrop.exe (each on its own X server in its
# own prefix). Every prefix is removed afterwards.
#   test.sh [i686|x86_64|all]      (default: all)
set -uo pipefail
cd "$(dirname "$0")/../.." || exit 1
targets=${1:-all}
[[ $targets == all ]] && targets="i686 x86_64"

for tool in wine wineserver Xvfb xdotool xwininfo import convert c++; do
  command -v "$tool" >/dev/null || { echo "test.sh: '$tool' is missing (scripts/deps.sh windows x)" >&2; exit 1; }
done

source scripts/lib/wine.sh
work=$(mktemp -d "${TMPDIR:-/tmp}/pegdrop-wine.XXXXXX")
# Stopping each target's server is enough: waiting on it afterwards would
# start a new one.
stop_servers() {
  for target in $targets; do
    (use_wine_prefix "$work/$target" && wineserver -k 2>/dev/null)
  done
  rm -rf "$work"
}
trap stop_servers EXIT

# in_target TARGET COMMAND...: the command with the target's own prefix and
# temporary folder (every test with temporary files of its own uses TMPDIR
# too: all of it goes with the work folder).
in_target() {
  local target=$1
  shift
  (use_wine_prefix "$work/$target" && "$@")
}

# Many test processes start and end side by side: a server that quits when it
# goes idle can do so just as the next one connects ("recvmsg: Connection reset
# by peer"). Keep one running for the whole run (the trap stops it), and start
# Wine's own background processes now, on no output of ours: they live as long
# as the server, and any that a test started would hold that test's output open.
make_prefix() {
  wineboot -i >/dev/null 2>&1
  wineserver -w
  wineserver -p >/dev/null 2>&1
  wine cmd /c exit >/dev/null 2>&1
}

echo "--- Wine prefixes for the simulation suites"
for target in $targets; do
  in_target "$target" make_prefix &
done
wait

# The builds one after the other (each uses every core); listing the
# simulation suite's cases runs it under Wine, in the target's prefix.
status=0
built=()
for target in $targets; do
  if ! in_target "$target" scripts/windows/build.sh "$target" >"$work/build-$target.log" 2>&1; then
    cat "$work/build-$target.log"
    echo "build for $target failed" >&2
    status=1
    continue
  fi
  grep -E '^---|warning:' "$work/build-$target.log"
  built+=("$target")
done

# The suites side by side, each to a log of its own, shown in order.
declare -A runs=()
for target in "${built[@]}"; do
  in_target "$target" ctest --test-dir "out/windows/$target/build" --output-on-failure \
    -j"$(nproc)" >"$work/ctest-$target.log" 2>&1 &
  runs[$target]=$!
done
for target in "${built[@]}"; do
  wait "${runs[$target]}" || status=1
  echo
  echo "=== Windows $target under Wine ==="
  cat "$work/ctest-$target.log"
done
exit $status
