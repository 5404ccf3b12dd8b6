#!/usr/bin/env bash
# The shipped executable must start on a bare Windows: a GUI program of the
# right word size that imports nothing but system DLLs (the C and C++
# runtimes are linked in statically).
#   imports.sh OBJDUMP PEGDROP.EXE pe32|pe32+
set -uo pipefail
objdump=$1 exe=$2 format=$3
header=$("$objdump" -p "$exe") || { echo "FAIL: objdump can't read $exe" >&2; exit 1; }

magic=$(awk '$1 == "Magic" {print $3}' <<<"$header")
[[ "${magic,,}" == "(${format})" ]] || { echo "FAIL: $exe is $magic, expected $format" >&2; exit 1; }
grep -q 'Subsystem.*(Windows GUI)' <<<"$header" || { echo "FAIL: not a GUI program" >&2; exit 1; }

status=0
while read -r dll; do
  echo "imports $dll"
  case "${dll,,}" in
    kernel32.dll | user32.dll | gdi32.dll | opengl32.dll | glu32.dll | msvcrt.dll) ;;
    *) echo "FAIL: $dll is not a system DLL" >&2; status=1 ;;
  esac
done < <(sed -n 's/^\s*DLL Name: //p' <<<"$header")
exit $status
