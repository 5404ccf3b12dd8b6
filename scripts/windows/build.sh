#!/usr/bin/env bash
# Cross-builds the Windows executables with mingw-w64:
#   build.sh [i686|x86_64|all]      (default: all)
# For each target: GoogleTest from /usr/src/googletest, built once with the
# same cross compiler into out/windows/TARGET/googletest, then the project in
# out/windows/TARGET/build (tests included), and copies of pegdrop.exe and the
# tools next to it in out/windows/TARGET/. i686 is the reference build.
# PEGDROP_WERROR=ON (scripts/test.sh sets it) makes every warning an error.
set -euo pipefail
cd "$(dirname "$0")/../.." || exit 1
root=$PWD
jobs=$(nproc)

case "${1:-all}" in
  i686 | x86_64) targets=("$1") ;;
  all) targets=(i686 x86_64) ;;
  *) echo "usage: $0 [i686|x86_64|all]" >&2; exit 2 ;;
esac

build_googletest() {
  local target=$1 prefix=$2
  [[ -f "$prefix/lib/cmake/GTest/GTestConfig.cmake" ]] && return 0
  local work=$root/out/windows/$target/googletest-build
  cmake -S /usr/src/googletest -B "$work" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-$target.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_GMOCK=OFF \
    -Dgtest_disable_pthreads=ON >/dev/null
  cmake --build "$work" -j"$jobs" >/dev/null
  cmake --install "$work" >/dev/null
  rm -rf "$work"
}

for target in "${targets[@]}"; do
  out=$root/out/windows/$target
  prefix=$out/googletest
  echo "--- building for $target-w64-mingw32 in $out"
  build_googletest "$target" "$prefix"
  cmake -S . -B "$out/build" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-$target.cmake" \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_PREFIX_PATH="$prefix" -DPEGDROP_TESTS=ON \
    -DPEGDROP_WERROR="${PEGDROP_WERROR:-OFF}" >/dev/null
  cmake --build "$out/build" -j"$jobs"
  find "$out/build" -name '*.exe' -not -path '*/CMakeFiles/*' -exec cp {} "$out/" \;
  echo "--- $out/pegdrop.exe"
done
