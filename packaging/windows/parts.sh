#!/usr/bin/env bash
# Says which parts of other projects each Windows executable carries, read
# from the executables themselves (linked before stripping: the file names of
# their debug info show what was linked in), as the list that heads the
# notices of the zip's LICENSE.txt:
#   parts.sh NAME=EXE...      (NAME as the zip has it, e.g. i686/pegdrop.exe)
# A part is named with the files it is in, in the order given; one that is in
# none is left out, and so are its notices (their headings are the keys).
set -euo pipefail
declare -A marker=(
  [runtime]='mingw-w64-crt/crt|Mingw-w64 runtime failure'
  [gdtoa]='mingw-w64-crt/gdtoa/'
  [winpthreads]='mingw-w64-libraries/winpthreads/src/'
  [libstdc++]='terminate called|basic_string'
  [libgcc]='cygming-crtbeg|___chkstk_ms|_Unwind_Resume'
)
declare -A found=()
for pair in "$@"; do
  name=${pair%%=*}
  exe=${pair#*=}
  text=$(strings -a "$exe")
  for part in "${!marker[@]}"; do
    grep -qE "${marker[$part]}" <<<"$text" && found[$part]+="${found[$part]:+, }$name"
  done
done
# One item of the list, wrapped to 72 columns and indented under its dash.
item() { fmt -w 70 <<<"$*" | sed '1s/^/- /; 1!s/^/  /'; }
[[ -n ${found[runtime]:-} ]] || { echo "parts.sh: no mingw-w64 runtime found: not the linked executables?" >&2; exit 1; }
item "the mingw-w64 runtime (start-up code and C library parts), in ${found[runtime]};"
[[ -z ${found[gdtoa]:-} ]] || item "its conversion of numbers to text (gdtoa), in ${found[gdtoa]};"
[[ -z ${found[winpthreads]:-} ]] || item "winpthreads, the mingw-w64 thread library, in ${found[winpthreads]};"
gcc="under the GNU General Public License version 3 with the GCC Runtime Library Exception, which allows programs compiled with GCC to be distributed under terms of their choice."
if [[ -n ${found[libstdc++]:-} ]]; then
  item "the GCC runtime libraries, libgcc in ${found[libgcc]:-none} and libstdc++ in ${found[libstdc++]}, $gcc"
elif [[ -n ${found[libgcc]:-} ]]; then
  item "the GCC runtime library libgcc, in ${found[libgcc]}, $gcc"
fi
