#!/usr/bin/env bash
# The resources of shipped executables, read under Wine as Explorer would:
# the version block (product, description, versions, copyright), the icon
# through the shell and the sizes in its group (16, 32, 48 and 256), and a
# manifest that asks for common controls 6, lists the supported Windows
# versions and declares no DPI awareness.
#   resources.sh VERSION RESPROBE.EXE FILE.exe...
version=$1
resprobe=$2
shift 2
files=("$@")
source "$(dirname "$0")/lib.sh" "${files[0]}" "$resprobe"

declare -A Descriptions=([pegdrop.exe]="Pegdrop bean machine"
                         [pegdrop-sim.exe]="Pegdrop headless simulation runner")

step "fresh Wine prefix"
make_prefix

for file in "${files[@]}"; do
  base=$(basename "$file")
  step "$base ($file)"
  [[ -n "${Descriptions[$base]:-}" ]] || fail "no description expected for $base"
  # Wine sees the Linux file system as drive Z:.
  found=$(probe "Z:$(realpath "$file" | tr / '\\')") || fail "$base: no version block"
  echo "$found" | sed 's/^/    /'
  expect_field "$found" fixed.file "$version.0"
  expect_field "$found" fixed.product "$version.0"
  expect_field "$found" fixed.type 1
  expect_field "$found" ProductName Pegdrop
  expect_field "$found" FileDescription "${Descriptions[$base]}"
  expect_field "$found" FileVersion "$version"
  expect_field "$found" ProductVersion "$version"
  expect_field "$found" OriginalFilename "$base"
  [[ $(field "$found" LegalCopyright) =~ ^Copyright\ \(c\)\ [0-9]{4}\ the\ Pegdrop\ authors ]] ||
    fail "$base: copyright is '$(field "$found" LegalCopyright)'"
  (($(field "$found" icons) >= 1)) || fail "$base: the shell finds no icon"
  expect_field "$found" icon.large 32x32
  expect_field "$found" icon.small 16x16
  expect_field "$found" icongroup 16x16,24x24,32x32,48x48,64x64,256x256
  expect_field "$found" manifest.commoncontrols6 1
  expect_field "$found" manifest.win10 1
  (($(field "$found" manifest.supportedos) >= 4)) || fail "$base: too few supported versions listed"
  expect_field "$found" manifest.dpiaware 0
  expect_field "$found" manifest.asinvoker 1
done
echo "PASS"
