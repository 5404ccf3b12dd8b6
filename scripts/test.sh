#!/usr/bin/env bash
# Builds and runs every test: the Linux build, the same build under
# AddressSanitizer + UndefinedBehaviorSanitizer, then the Windows executables
# under Wine. Each stage ends with ctest's closing line; a summary follows.
set -uo pipefail
cd "$(dirname "$0")/.."
root=$PWD

scripts/deps.sh build x windows || exit 1

jobs=$(nproc)
declare -a results=()
status=0

stage() {
  local name=$1
  shift
  echo
  echo "=== $name ==="
  if "$@"; then
    results+=("$name: passed")
  else
    results+=("$name: FAILED")
    status=1
  fi
}

linux_build() {
  local dir=$1
  shift
  cmake -S . -B "$dir" "$@" >/dev/null &&
    cmake --build "$dir" -j"$jobs" &&
    ctest --test-dir "$dir" --output-on-failure -j"$jobs"
}

stage "Linux" linux_build build-test -DCMAKE_BUILD_TYPE=RelWithDebInfo

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export LSAN_OPTIONS=suppressions=$root/tests/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
stage "Linux, sanitized" linux_build build-asan -DCMAKE_BUILD_TYPE=Debug \
  -DPEGDROP_SANITIZE=ON -DPEGDROP_BENCH=OFF
unset ASAN_OPTIONS LSAN_OPTIONS UBSAN_OPTIONS

stage "Windows under Wine" scripts/windows/test.sh

echo
echo "=== Summary ==="
printf '%s\n' "${results[@]}"
exit $status
