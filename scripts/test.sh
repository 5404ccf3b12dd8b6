#!/usr/bin/env bash
# Builds and runs every test: the Linux build, the same build under
# AddressSanitizer + UndefinedBehaviorSanitizer, then the Windows executables
# under Wine, then the release packages (built, unpacked and run), then the
# page in headless Chromium and the runner as wasm under node. Each stage
# ends with ctest's closing line (or one in its style); a summary follows.
set -uo pipefail
cd "$(dirname "$0")/.." || exit 1
root=$PWD

scripts/deps.sh build x windows package web || exit 1
command -v npm >/dev/null || scripts/deps.sh web-npm || exit 1

jobs=$(nproc)
# Every build of the run treats a warning as an error (the Windows builds read
# it from the environment).
export PEGDROP_WERROR=ON
declare -a results=() times=()
begun=$EPOCHREALTIME
status=0

log=$(mktemp)
trap 'rm -f "$log"' EXIT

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

linux_build() {
  local dir=$1
  shift
  cmake -S . -B "$dir" "$@" >/dev/null &&
    cmake --build "$dir" -j"$jobs" &&
    ctest --test-dir "$dir" --output-on-failure -j"$jobs"
}

stage "Linux" linux_build build-test -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPEGDROP_WERROR=ON

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export LSAN_OPTIONS=suppressions=$root/tests/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# Mesa's llvmpipe leaves thread-local data of its shader compiler that the leak
# checker's scan at exit trips over (a crash inside the checker, not in the
# program). Its plain software rasterizer has no compiler and lets the leak
# check run on every test, the real program's end-to-end runs included.
export GALLIUM_DRIVER=softpipe
stage "Linux, sanitized" linux_build build-asan -DCMAKE_BUILD_TYPE=Debug \
  -DPEGDROP_SANITIZE=ON -DPEGDROP_BENCH=OFF -DPEGDROP_WERROR=ON
unset ASAN_OPTIONS LSAN_OPTIONS UBSAN_OPTIONS GALLIUM_DRIVER

stage "Windows under Wine" scripts/windows/test.sh

stage "Packaging" tests/packaging/check.sh

# The page (emscripten) and its test page, and the runner as wasm; the native
# programs the browser tests compare with come from the Linux stage's tree
# (built there already, so building them again here is only a check). Then
# every browser test file, their cases side by side (tests/web/run.mjs).
web_tests() {
  local native=$root/build-test frames=$root/build-web-test/native-frames balls
  npm ci --no-audit --no-fund --silent &&
    NODE_PATH=/usr/share/nodejs emcmake cmake -S . -B build-web-test -DCMAKE_BUILD_TYPE=MinSizeRel \
      -DPEGDROP_WERROR=ON >/dev/null &&
    cmake --build build-web-test -j"$jobs" &&
    cmake --build "$native" --target pegdrop-sim web_native_frame pegdrop-e2e-probe -j"$jobs" ||
    return 1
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
