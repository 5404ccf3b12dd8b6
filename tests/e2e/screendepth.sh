#!/usr/bin/env bash
# The program on screens of other colour depths (the server's screen spec says
# which): on 30-, 24- and 16-bit screens the framed window opens and draws its
# board; on an 8-bit screen, which has no visual to draw with, the opening
# fails with the program's error box and the layer's reason on stderr.
#   screendepth.sh PROGRAM PROBE draws|refused
expected=$3
set -- "$1" "$2"
source "$(dirname "$0")/lib.sh"

start_program 2>"$work/errors"
step "$(xdpyinfo | awk '/depth of root window/ {print $5}')-bit screen: the start-up question answered No"
answer_box "Start FullScreen?" Escape
if [[ $expected == draws ]]; then
  win=$(wait_window "$Title" 10) || fail "no window; stderr: $(cat "$work/errors")"
  read -r left top width height < <(geometry "$win")
  [[ "${width}x$height" == "800x600" ]] || fail "drawing area ${width}x$height"
  wait_drawn board "$left" "$top" || fail "only $pegs peg pixels"
  wait_bars "$left" "$top" || fail "no bars within 30 s"
  step "Escape"
  tap "$win" Escape || fail "cannot focus window $win"
  wait_exit 2
  ((status == 0)) || fail "exit code $status"
  [[ -s "$work/errors" ]] && fail "stderr: $(cat "$work/errors")"
else
  answer_box "Error" Return
  wait_exit 2
  ((status == 0)) || fail "exit code $status"
  echo "   stderr:"
  sed 's/^/   | /' "$work/errors"
  grep -qE '^pegdrop: cannot create the window: .+' "$work/errors" ||
    fail "no line giving the reason the window could not be made"
fi
echo "PASS"
