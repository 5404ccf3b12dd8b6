#!/usr/bin/env bash
# The window class, the show command and the display-mode request of the real
# executable, in a fullscreen run. A second process (classprobe.cpp) reads what
# the system lets another process read: the class style and extra bytes, and
# how the window was left shown. The class brush and cursor, the ShowWindow
# argument and the DEVMODE given to ChangeDisplaySettingsA stay inside the
# program; they are read from Wine's own trace of the program's calls.
#   classcheck.sh PEGDROP.EXE PROBE.EXE CLASSPROBE.EXE     (on an 800 x 600 X screen)
source "$(dirname "$0")/lib.sh"
classprobe=$3
trace=$work/trace.txt

# The trace lines of the program's own thread (the desktop process that Wine
# starts for it writes to the same file), without the thread number.
program_calls() {
  local thread
  thread=$(grep -m1 ':trace:class:NtUserRegisterClassExWOW name=L"OpenGL"' "$trace" | cut -d: -f1)
  [[ -n "$thread" ]] || fail "no registration of class OpenGL in Wine's trace"
  sed -n "s/^$thread:trace://p" "$trace" | tr -d '\r'
}
expect_line() { # expect_line TEXT PATTERN WHAT
  grep -qE "$2" <<<"$1" || fail "$3: no trace line matching '$2'"
}

step "fresh Wine prefix"
make_prefix
WINEDEBUG=+class,+cursor,+win,+system wine "$exe" >/dev/null 2>"$trace" &
pid=$!
answer_start_question y
window=$(wait_window "$Title") || fail "no program window"

step "class and show state, read from another process"
description=$(wine "$classprobe" 2>/dev/null | tr -d '\r')
echo "$description"
expect_field "$description" found 1
expect_field "$description" other_process 1
expect_field "$description" class_style 0x23 # CS_VREDRAW | CS_HREDRAW | CS_OWNDC
expect_field "$description" class_extra 0
expect_field "$description" window_extra 0
expect_field "$description" visible 1
expect_field "$description" minimised 0
expect_field "$description" maximised 0
expect_field "$description" show_command 1 # SW_SHOWNORMAL
expect_field "$description" foreground 1   # shown activated
handle=$(field "$description" handle)

step "calls the program made, from Wine's trace"
calls=$(program_calls)
registration=$(grep -m1 -o 'L"OpenGL" atom=.*' <<<"$(grep 'NtUserRegisterClassExWOW' <<<"$calls")")
echo "RegisterClassExA: $registration"
expect_line "$registration" ' bg=0xc ' "background brush COLOR_INACTIVEBORDER + 1"
expect_line "$registration" ' style=00000023 clsExt=0 winExt=0' "class style and extra bytes"
cursors=$(grep 'cursor:LoadCursorA ' <<<"$calls")
echo "$cursors"
[[ $(wc -l <<<"$cursors") -eq 1 ]] || fail "more than one LoadCursorA call"
expect_line "$cursors" '^cursor:LoadCursorA 0+, #7f00$' "LoadCursorA(NULL, IDC_ARROW)"
shown=$(grep -m1 "win:show_window hwnd=$handle," <<<"$calls")
echo "$shown"
expect_line "$shown" ", cmd=1, was_visible 0$" "ShowWindow(window, SW_SHOWNORMAL)"
switch=$(grep -A2 -m1 'system:NtUserChangeDisplaySettings (null) 0x' <<<"$calls")
echo "$switch"
expect_line "$switch" '^system:NtUserChangeDisplaySettings flags=FULLSCREEN$' "CDS_FULLSCREEN"
expect_line "$switch" \
  '^system:trace_devmode dmFields=BITSPERPEL,PELSWIDTH,PELSHEIGHT dmBitsPerPel=32 dmPelsWidth=800 dmPelsHeight=600 ?$' \
  "the mode request's fields and values"

step "Escape"
tap "$window" Escape
expect_exit 0
restore=$(program_calls | grep 'system:NtUserChangeDisplaySettings (null) (nil) ')
echo "$restore"
expect_line "$restore" ' 0 \(nil\)$' "ChangeDisplaySettingsA(NULL, 0) at the end"
