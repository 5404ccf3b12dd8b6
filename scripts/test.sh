#!/usr/bin/env bash
# Builds and runs every test: the Linux build first; then the same build under
# AddressSanitizer + UndefinedBehaviorSanitizer and the page in headless
# Chromium with the runner as wasm under node, while beside them the Windows
# executables run under Wine and the release packages are built, unpacked and
# run, the arm64 one under qemu. Each stage ends with ctest's closing line (or
# one in its style); a summary follows.
set -uo pipefail
cd "$(dirname "$0")/.." || exit 1
root=$PWD

scripts/deps.sh build fuzz x windows arm64 package web python || exit 1
command -v npm >/dev/null || scripts/deps.sh web-npm || exit 1

jobs=$(nproc)
# Every build of the run treats a warning as an error (the Windows builds read
# it from the environment).
export PEGDROP_WERROR=ON
declare -a results=() times=()
begun=$EPOCHREALTIME
status=0

log=$(mktemp)
lane=$(mktemp -d)
lane_pid=""
# The runners of every stage keep this board's distributions here, not in the
# user's own cache, and the folder goes with the run.
export XDG_CACHE_HOME=$(mktemp -d)
trap '[[ -n $lane_pid ]] && kill "$lane_pid" 2>/dev/null; rm -rf "$log" "$lane" "$XDG_CACHE_HOME"' EXIT

# stage NAME COMMAND [ARGS...]: one stage of the run, its output kept for the
# summary and its wall-clock time for the table of times.
stage() {
  local name=$1 start=$EPOCHREALTIME
  shift
  echo
  echo "=== $name ==="
  if "$@" 2>&1 | tee -a "$log"; then
    results+=("$name: passed")
  else
    results+=("$name: FAILED")
    status=1
  fi
  times+=("$(awk -v s="$start" -v e="$EPOCHREALTIME" -v n="$name" 'BEGIN {
    printf "%-28s %7.1f s", n ":", e - s }')")
}

# background_stage N NAME COMMAND [ARGS...]: a stage of the lane that runs
# beside the others (in a subshell of its own), its output kept in the lane's
# folder under N until show_background_stages shows it; a line says when it
# has ended. Its command runs with the environment of the lane's start.
background_stage() {
  local n=$1 name=$2 start=$EPOCHREALTIME result=passed
  shift 2
  "$@" >"$lane/$n.log" 2>&1 || result=FAILED
  echo "$name" >"$lane/$n.name"
  echo "$result" >"$lane/$n.result"
  awk -v s="$start" -v e="$EPOCHREALTIME" 'BEGIN { printf "%.1f", e - s }' >"$lane/$n.time"
  echo "--- ($name, beside the others: $result in $(cat "$lane/$n.time") s; shown at the end)"
}
show_background_stages() {
  wait "$lane_pid"
  lane_pid=""
  local n name
  for n in 1 2 3; do
    [[ -f $lane/$n.name ]] || continue
    name=$(cat "$lane/$n.name")
    echo
    echo "=== $name (ran beside the stages above) ==="
    tee -a "$log" <"$lane/$n.log"
    results+=("$name: $(cat "$lane/$n.result")")
    [[ $(cat "$lane/$n.result") == passed ]] || status=1
    times+=("$(printf "%-28s %7.1f s (beside)" "$name:" "$(cat "$lane/$n.time")")")
  done
}

# linux_build PRESET NICENESS: configures a tree with its configure preset in
# CMakePresets.json, builds it and runs its tests. The end-to-end runs time
# the real program's frames and windows: they run after the rest, not beside
# the runner's tests, which keep every core busy (each runner computes this
# board's distribution on all of them), and at the normal priority whatever
# NICENESS the build and the other tests have.
linux_build() {
  local preset=$1 niceness=$2 dir result=0
  dir=$root/build-$preset
  cmake --preset "$preset" >/dev/null &&
    nice -n "$niceness" cmake --build "$dir" -j"$jobs" || return 1
  nice -n "$niceness" ctest --test-dir "$dir" --output-on-failure -j"$jobs" -LE e2e || result=1
  ctest --test-dir "$dir" --output-on-failure -j"$jobs" -L e2e || result=1
  return $result
}

stage "Linux" linux_build test 0

# The Wine and packaging stages wait mostly on Wine and on each program's
# start, not on the processors: they run beside the sanitized and web stages.
# The sanitized build and its tests other than the end-to-end runs give way to
# them (nice), so that the Windows programs' timed runs keep their pace while
# the runner's tests take every core left. The packaging stage uses the
# Windows stage's trees, so it comes after it; both take the end-to-end probe
# from build-test/. The arm64 stage checks the arm64 package that the
# packaging stage built, under qemu-user.
(
  background_stage 1 "Windows under Wine" scripts/windows/test.sh
  background_stage 2 "Packaging" tests/packaging/check.sh
  background_stage 3 "arm64 under qemu" tests/packaging/arm64.sh
) &
lane_pid=$!

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export LSAN_OPTIONS=suppressions=$root/tests/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
stage "Linux, sanitized" linux_build asan 10
unset ASAN_OPTIONS LSAN_OPTIONS UBSAN_OPTIONS

# The page (emscripten) and its test page, and the runner as wasm; the native
# programs the browser tests compare with are the Linux stage's (build-test/,
# not built again here: the packaging stage may be using that tree). Then
# every browser test file, their cases side by side (tests/web/run.mjs).
web_tests() {
  local native=$root/build-test frames=$root/build-web-test/native-frames balls program
  for program in tools/sim-runner/pegdrop-sim tests/web/web_native_frame tests/e2e/pegdrop-e2e-probe; do
    [[ -x $native/$program ]] || { echo "no $native/$program: the Linux stage did not build it"; return 1; }
  done
  npm ci --no-audit --no-fund --silent &&
    NODE_PATH=/usr/share/nodejs emcmake cmake -S . -B build-web-test -DCMAKE_BUILD_TYPE=MinSizeRel \
      -DPEGDROP_WERROR=ON >/dev/null &&
    cmake --build build-web-test -j"$jobs" || return 1
  mkdir -p "$frames"
  for balls in 0 70; do
    tests/with-xvfb.sh 1024x768 "$native/tests/web/web_native_frame" "$frames/frame-$balls.ppm" \
      "$balls" || return 1
  done
  PEGDROP_WEB_DIR=$root/build-web-test PEGDROP_NATIVE_FRAME_DIR=$frames \
    PEGDROP_PROBE=$native/tests/e2e/pegdrop-e2e-probe \
    PEGDROP_SIM=$native/tools/sim-runner/pegdrop-sim PEGDROP_SIM_JS=$root/build-web-test/pegdrop-sim.js \
    node tests/web/run.mjs
}
stage "Web" web_tests

show_background_stages

# Adds up ctest's closing lines ("N% tests passed, F tests failed out of T").
read -r passed failed < <(awk '/tests passed, [0-9]+ tests? failed out of/ {
    f += $4; t += $NF } END { print t - f, f }' "$log")
echo
echo "=== Times ==="
printf '%s\n' "${times[@]}"
awk -v s="$begun" -v e="$EPOCHREALTIME" 'BEGIN { printf "%-28s %7.1f s\n", "All stages:", e - s }'
echo
echo "=== Summary ==="
printf '%s\n' "${results[@]}"
[[ $status -eq 0 ]] || failed=$((failed > 0 ? failed : 1))
echo "Total: $passed passed, $failed failed"
exit $status
