#!/usr/bin/env bash
# Checks the arm64 package that scripts/package.sh cross-built (run after
# tests/packaging/check.sh, which builds the packages): lintian, the same files
# as the amd64 package, no fused multiply-add in its programs, and, under
# qemu-user with the arm64 libraries of the machine (scripts/deps.sh arm64),
# its runner's reports byte for byte those of the amd64 package's runner, the
# simulation tests' pinned hashes (the tests cross-built with the same
# compiler) and its program on a virtual screen with arm64 Mesa. Ends with a
# ctest-style closing line.
#   tests/packaging/arm64.sh          (PEGDROP_CHECK_ONLY=REGEX: only those checks)
set -uo pipefail
cd "$(dirname "$0")/../.." || exit 1
root=$PWD
source tests/packaging/lib.sh

work=$(mktemp -d "${TMPDIR:-/tmp}/pegdrop-arm64.XXXXXX")
trap 'rm -rf "$work"' EXIT

version=$(sed -n 's/^project(pegdrop VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
packages=$root/out/packages
deb=$packages/pegdrop_${version}_arm64.deb
native=$packages/pegdrop_${version}_$(dpkg --print-architecture).deb
for file in "$deb" "$native"; do
  [[ -f $file ]] || { echo "arm64.sh: no $file (scripts/package.sh makes it)" >&2; exit 1; }
done
command -v qemu-aarch64 >/dev/null || { echo "arm64.sh: no qemu-aarch64 (scripts/deps.sh arm64)" >&2; exit 1; }
dpkg-deb -x "$deb" "$work/arm64" && dpkg-deb -x "$native" "$work/native" || exit 1
# The loader and libraries of the arm64 packages installed beside the amd64
# ones (multiarch): qemu finds the loader under / itself.
export QEMU_LD_PREFIX=/

deb_lintian() {
  lintian --pedantic --info --fail-on error,warning "$deb" 2>&1 | grep -v 'root privileges'
  return "${PIPESTATUS[0]}"
}
check "lintian finds nothing in the arm64 package" deb_lintian

# The same files as the amd64 package; every one that is not a program the
# same bytes.
same_files() {
  local list_arm64 list_native file status=0
  list_arm64=$(cd "$work/arm64" && find . | sort)
  list_native=$(cd "$work/native" && find . | sort)
  [[ $list_arm64 == "$list_native" ]] ||
    fail "other files: $(diff <(echo "$list_native") <(echo "$list_arm64") | grep '^[<>]' | xargs)" || return 1
  [[ $(dpkg-deb -f "$deb" Architecture) == arm64 ]] || fail "Architecture: $(dpkg-deb -f "$deb" Architecture)" ||
    return 1
  for file in usr/bin/pegdrop usr/bin/pegdrop-sim; do
    file -b "$work/arm64/$file" | grep -q 'ARM aarch64' || { fail "/$file is no arm64 program"; status=1; }
  done
  while read -r file; do
    [[ $file == ./usr/bin/* ]] && continue
    cmp -s "$work/arm64/$file" "$work/native/$file" || { fail "$file differs from the amd64 package's"; status=1; }
  done < <(cd "$work/arm64" && find . -type f)
  echo "   $(wc -l <<<"$list_arm64") entries; Depends: $(dpkg-deb -f "$deb" Depends)"
  return $status
}
check "arm64 package: arm64 programs, the amd64 package's other files" same_files

# Fused multiply-add rounds once where the other builds round twice: with it
# the boards would differ. The build passes -ffp-contract=off, as the debug
# info says; the shipped programs are read whole (stripped, they have no
# symbols to tell the simulation from the rest, and no part of them should
# contract either).
no_fused_multiply_add() {
  local program count status=0
  for program in pegdrop pegdrop-sim; do
    count=$(aarch64-linux-gnu-objdump -d --no-show-raw-insn "$work/arm64/usr/bin/$program" |
      grep -cE $'\t(fmadd|fmsub|fnmadd|fnmsub|fmla|fmls)[ \t]')
    echo "   $program: $count fused multiply-add instructions"
    ((count == 0)) || status=1
  done
  # The flags every compilation unit was compiled with, as the -dbgsym
  # package's debug info records them (dwz keeps them in its shared file).
  local dbgsym=$root/out/package/debian/pegdrop-dbgsym_${version}_arm64.deb producers
  dpkg-deb -x "$dbgsym" "$work/dbgsym" || return 1
  producers=$(find "$work/dbgsym" -type f -name '*.debug' -exec readelf -z -p .debug_str {} + 2>/dev/null |
    grep -oE 'GNU C(\+\+)?[0-9]* [^]]*' | sort -u)
  echo "   $(wc -l <<<"$producers") distinct compiler command lines in the -dbgsym package"
  [[ -n $producers ]] || fail "no compiler command line in $dbgsym" || return 1
  if grep -v -- '-ffp-contract=off' <<<"$producers"; then
    fail "compiled without -ffp-contract=off (above)"
    status=1
  fi
  return $status
}
check "arm64 programs hold no fused multiply-add, compiled with -ffp-contract=off" no_fused_multiply_add

# The runner of each package, the arm64 one under qemu: the same bytes.
runner_cases=()
for seed in 1 7 42 1000; do
  for ms in 16 4 50; do
    runner_cases+=("--seed $seed --balls 1000 --frame-ms $ms")
  done
done
runner_cases+=("--board-only --frame-ms 1:100")
same_reports() {
  local arguments want got status=0
  for arguments in "${runner_cases[@]}"; do
    # shellcheck disable=SC2086
    want=$("$work/native/usr/bin/pegdrop-sim" $arguments) || { fail "amd64: $arguments failed"; return 1; }
    # shellcheck disable=SC2086
    got=$(qemu-aarch64 "$work/arm64/usr/bin/pegdrop-sim" $arguments) || { fail "arm64: $arguments failed"; return 1; }
    printf '   %-40s %s  %s\n' "$arguments" "$(sha256sum <<<"$want" | cut -c1-16)" \
      "$([[ $got == "$want" ]] && echo same || echo DIFFERS)"
    [[ $got == "$want" ]] ||
      { fail "differs: $(diff <(echo "$want") <(echo "$got") | head -4 | tr '\n' ' ')"; status=1; }
  done
  return $status
}
check "arm64 runner under qemu prints the amd64 runner's reports byte for byte" same_reports

# The simulation tests, cross-built for arm64 with the project's flags, under
# qemu in shards side by side: the pinned determinism hashes among them.
sim_tests() {
  local build=$root/build-arm64-test shards=8 i status=0
  cmake -S . -B "$build" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/aarch64-linux-gnu.cmake" \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPEGDROP_BENCH=OFF -DPEGDROP_WERROR=ON >/dev/null &&
    cmake --build "$build" --target sim_tests -j"$(nproc)" >/dev/null || fail "cannot build the arm64 tests" ||
    return 1
  for ((i = 0; i < shards; i++)); do
    GTEST_TOTAL_SHARDS=$shards GTEST_SHARD_INDEX=$i qemu-aarch64 "$build/tests/sim/sim_tests" \
      >"$work/shard-$i.log" 2>&1 &
  done
  for ((i = 0; i < shards; i++)); do
    wait -n || status=1
  done
  cat "$work"/shard-*.log | grep -E '^\[  (FAILED|PASSED) ' | sed 's/^/   /' | sort | uniq -c | sed 's/^/  /'
  grep -h '^\[       OK \] .*Determinism' "$work"/shard-*.log | sed 's/ (.*//; s/^/   /'
  grep -q 'Determinism' "$work"/shard-*.log || fail "no determinism test ran" || return 1
  ! grep -q '^\[  FAILED ' "$work"/shard-*.log && ((status == 0))
}
check "arm64 simulation tests under qemu: the pinned hashes hold" sim_tests

# The arm64 program, under qemu, on a virtual screen, drawn by arm64 Mesa's
# software renderer: the end-to-end run of the Linux program (board, moving
# balls, bars, Escape), with the probe of the tested Linux build.
program_on_screen() {
  local probe=$root/build-test/tests/e2e/pegdrop-e2e-probe
  if [[ ! -x $probe ]]; then
    [[ -f build-test/CMakeCache.txt ]] || cmake -S . -B build-test -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
    cmake --build build-test --target pegdrop-e2e-probe -j"$(nproc)" >/dev/null || return 1
  fi
  cat >"$work/pegdrop" <<EOF
#!/bin/sh
exec 2>>"$work/pegdrop.log"
LIBGL_DEBUG=verbose exec qemu-aarch64 "$work/arm64/usr/bin/pegdrop" "\$@"
EOF
  chmod +x "$work/pegdrop"
  (cd "$work" && "$root/tests/with-xvfb.sh" 1024x768 "$root/tests/e2e/windowed.sh" "$work/pegdrop" "$probe") ||
    return 1
  grep -m1 'aarch64-linux-gnu/dri/' "$work/pegdrop.log" | sed 's/^/   /'
  grep -q 'aarch64-linux-gnu/dri/swrast_dri.so' "$work/pegdrop.log" || fail "arm64 Mesa's renderer not loaded"
}
check "arm64 pegdrop under qemu on a virtual screen: the board, then Escape" program_on_screen

closing_line
((failed == 0))
