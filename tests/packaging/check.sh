#!/usr/bin/env bash
# Builds the release packages (scripts/package.sh) and checks them as a user
# gets them: lintian on the .deb, its files unpacked into a throw-away root
# and run from there (the runner's version, the real program on a virtual
# screen, the menu entry), the Windows zip unpacked and its executables looked
# at under Wine (version block, icon, manifest, imports) and the 64-bit one
# started to its window. Ends with a ctest-style closing line.
#   tests/packaging/check.sh
set -uo pipefail
cd "$(dirname "$0")/../.." || exit 1
root=$PWD
jobs=$(nproc)
passed=0
failed=0

work=$(mktemp -d "${TMPDIR:-/tmp}/pegdrop-packaging.XXXXXX")
trap 'rm -rf "$work"' EXIT

check() {
  local name=$1
  shift
  echo "--- $name"
  if "$@"; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
    echo "FAILED: $name" >&2
  fi
}
closing_line() {
  local total=$((passed + failed))
  echo
  echo "$((total > 0 ? 100 * passed / total : 0))% tests passed, $failed tests failed out of $total"
}
fail() {
  echo "   $*" >&2
  return 1
}

version=$(sed -n 's/^project(pegdrop VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
packages=$root/out/packages
deb=$packages/pegdrop_${version}_$(dpkg --print-architecture).deb
zip=$packages/pegdrop-$version-windows.zip
installed=$work/root
unzipped=$work/zip

build_packages() {
  bash scripts/package.sh && [[ -f "$deb" && -f "$zip" ]] || return 1
  dpkg-deb -x "$deb" "$installed" && unzip -q "$zip" -d "$unzipped"
}
check "packages build" build_packages
if ((failed > 0)); then
  closing_line
  exit 1
fi

lintian_clean() {
  lintian --pedantic --info --fail-on error "$deb" 2>&1 | grep -v 'root privileges'
  return "${PIPESTATUS[0]}"
}
check "lintian finds no errors" lintian_clean

# Every file a user should get, and the icons at the sizes their folders name.
deb_layout() {
  local file size status=0
  for file in usr/bin/pegdrop usr/bin/pegdrop-sim usr/share/applications/pegdrop.desktop \
    usr/share/man/man1/pegdrop.1.gz usr/share/man/man1/pegdrop-sim.1.gz \
    usr/share/doc/pegdrop/README.md usr/share/doc/pegdrop/copyright \
    usr/share/doc/pegdrop/changelog.gz; do
    [[ -s "$installed/$file" ]] || { fail "missing /$file"; status=1; }
  done
  for size in 48 128 256; do
    file=$installed/usr/share/icons/hicolor/${size}x$size/apps/pegdrop.png
    [[ "$(identify -format '%wx%h %m' "$file" 2>/dev/null)" == "${size}x$size PNG" ]] ||
      { fail "no ${size}x$size PNG icon"; status=1; }
  done
  [[ -x "$installed/usr/bin/pegdrop" && -x "$installed/usr/bin/pegdrop-sim" ]] ||
    { fail "the programs are not executable"; status=1; }
  return $status
}
check "package holds programs, menu entry, icons, man pages and docs" deb_layout

# The dependencies come from the binaries, and apt can meet them from the archive.
deb_installable() {
  local depends
  depends=$(dpkg-deb -f "$deb" Depends)
  echo "   Depends: $depends"
  [[ "$depends" == *libsdl2-2.0-0* && "$depends" == *libglu1* && "$depends" == *libc6* ]] ||
    fail "dependencies not computed from the binaries" || return 1
  apt-get install -s -q "$deb" >"$work/apt.log" 2>&1 || { cat "$work/apt.log"; return 1; }
  grep -E "^Inst pegdrop " "$work/apt.log" || fail "apt would not install pegdrop"
}
check "package installs with apt (simulated)" deb_installable

installed_runner() {
  local out
  out=$("$installed/usr/bin/pegdrop-sim" --version) || return 1
  echo "   $out"
  [[ "$out" == "pegdrop-sim $version" ]] || fail "expected 'pegdrop-sim $version'" || return 1
  out=$("$installed/usr/bin/pegdrop-sim" --seed 1 --balls 20) || return 1
  grep -E '^bins:( [0-9]+){7} total: 20$' <<<"$out" || fail "no 20 balls counted"
}
check "installed pegdrop-sim: version and a run" installed_runner

# The man page of the runner names exactly the options its --help lists.
man_matches_help() {
  local from_help from_man
  from_help=$("$installed/usr/bin/pegdrop-sim" --help | grep -oE -- '--[a-z][a-z-]*' | sort -u)
  from_man=$(MANWIDTH=200 man -l "$installed/usr/share/man/man1/pegdrop-sim.1.gz" 2>/dev/null |
    grep -oE -- '--[a-z][a-z-]*' | sort -u)
  echo "   options: $(echo $from_help)"
  [[ -n "$from_help" && "$from_help" == "$from_man" ]] ||
    fail "man page and --help differ: $(diff <(echo "$from_help") <(echo "$from_man") | tr '\n' ' ')"
}
check "pegdrop-sim(1) documents the real options" man_matches_help

desktop_entry() {
  local entry=$installed/usr/share/applications/pegdrop.desktop
  desktop-file-validate "$entry" || return 1
  [[ -x "$installed/usr/bin/$(sed -n 's/^Exec=//p' "$entry")" ]] || fail "Exec names no installed program" ||
    return 1
  [[ -f "$installed/usr/share/icons/hicolor/48x48/apps/$(sed -n 's/^Icon=//p' "$entry").png" ]] ||
    fail "Icon names no installed icon"
}
check "menu entry is valid and names the installed program and icon" desktop_entry

linux_probe() {
  [[ -f build-test/CMakeCache.txt ]] ||
    cmake -S . -B build-test -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null || return 1
  cmake --build build-test --target pegdrop-e2e-probe -j"$jobs" >/dev/null &&
    echo "$root/build-test/tests/e2e/pegdrop-e2e-probe"
}
installed_program() {
  local probe
  probe=$(linux_probe) || fail "cannot build the end-to-end probe" || return 1
  (cd "$work" && "$root/tests/with-xvfb.sh" 1024x768 "$root/tests/e2e/windowed.sh" \
    "$installed/usr/bin/pegdrop" "$probe")
}
check "installed pegdrop runs on a virtual screen" installed_program

zip_layout() {
  local listed expected
  listed=$(unzip -Z1 "$zip" | grep -v '/$' | sort)
  expected=$(printf '%s\n' README.txt LICENSE.txt {i686,x86_64}/pegdrop.exe {i686,x86_64}/pegdrop-sim.exe | sort)
  [[ "$listed" == "$expected" ]] || fail "zip holds: $(echo $listed)"
}
check "zip holds both builds, README.txt and LICENSE.txt" zip_layout

zip_texts() {
  local file
  for file in README.txt LICENSE.txt; do
    [[ -s "$unzipped/$file" ]] && ! grep -q $'[^\r]$\|^$' "$unzipped/$file" ||
      fail "$file has lines without CRLF" || return 1
  done
  grep -qF "Pegdrop $version" "$unzipped/README.txt" && grep -qF 'x86_64\pegdrop.exe' "$unzipped/README.txt" &&
    grep -qF 'i686\pegdrop.exe' "$unzipped/README.txt" || fail "README.txt lacks the version or a build"
}
check "README.txt and LICENSE.txt have CRLF line ends" zip_texts

zip_imports() {
  local target exe format
  for target in i686 x86_64; do
    format=$([[ $target == x86_64 ]] && echo pe32+ || echo pe32)
    for exe in pegdrop.exe pegdrop-sim.exe; do
      echo "   $target/$exe"
      if [[ $exe == pegdrop.exe ]]; then
        tests/windows/imports.sh x86_64-w64-mingw32-objdump "$unzipped/$target/$exe" "$format" |
          sed 's/^/     /' || return 1
      else
        # The runner is a console program: only its imports are checked.
        x86_64-w64-mingw32-objdump -p "$unzipped/$target/$exe" | sed -n 's/^\s*DLL Name: //p' |
          while read -r dll; do
            echo "     imports $dll"
            [[ "${dll,,}" =~ ^(kernel32|user32|msvcrt)\.dll$ ]] || fail "$dll is not a system DLL" || exit 1
          done || return 1
      fi
    done
  done
}
check "unzipped executables import only system DLLs" zip_imports

windows_probes() {
  local build=out/windows/x86_64/build
  if [[ -f $build/CMakeCache.txt ]]; then
    cmake --build "$build" --target pegdrop_probe pegdrop_resprobe -j"$jobs" >/dev/null || return 1
  else
    scripts/windows/build.sh x86_64 >/dev/null || return 1
  fi
}
zip_resources() {
  windows_probes || fail "cannot build the Windows probes" || return 1
  (cd "$work" && "$root/tests/with-xvfb.sh" 1024x768 "$root/tests/windows/resources.sh" "$version" \
    "$root/out/windows/x86_64/build/tests/windows/pegdrop_resprobe.exe" \
    "$unzipped"/{x86_64,i686}/{pegdrop,pegdrop-sim}.exe)
}
check "unzipped executables carry version, icon and manifest (Wine)" zip_resources

zip_program() {
  windows_probes || fail "cannot build the Windows probes" || return 1
  (cd "$work" && "$root/tests/with-xvfb.sh" 1024x768 "$root/tests/windows/windowed.sh" \
    "$unzipped/x86_64/pegdrop.exe" "$root/out/windows/x86_64/build/tests/windows/pegdrop_probe.exe")
}
check "unzipped 64-bit pegdrop.exe runs to its window (Wine)" zip_program

closing_line
((failed == 0))
