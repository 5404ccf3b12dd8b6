#!/usr/bin/env bash
# The program on screens of other colour depths (the server's screen spec says
# which): on 30-, 24- and 16-bit screens the framed window opens and draws its
# board; on an 8-bit screen, which has no visual to draw with (and on a server
# without GLX at all), the opening fails with the program's error box and the
# layer's reason on stderr, and the program ends with 1. Started without a
# terminal (stderr a file, as from a menu) the box also gives that reason as a
# second line; started from a terminal (stderr a tty, run under script(1)) it
# keeps its one line.
#   screendepth.sh PROGRAM PROBE draws|refused
expected=$3
set -- "$1" "$2"
source "$(dirname "$0")/lib.sh"

start_watched_program 2>"$work/errors"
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
  wait_exit 20
  ((status == 0)) || fail "exit code $status"
  [[ -s "$work/errors" ]] && fail "stderr: $(cat "$work/errors")"
else
  # "width height" of the error box, then it is answered and the program ends.
  error_box() {
    local box
    box=$(wait_window "Error" 10) || fail "no \"Error\" box"
    read -r _ _ box_width box_height < <(geometry "$box")
    [[ -z ${PEGDROP_BOX_SHOT:-} ]] || import -window "$box" "$PEGDROP_BOX_SHOT-$1.png"
    answer_box "Error" Return
    wait_exit 20
    echo "   error box ${box_width}x$box_height, exit code $status"
    ((status == 1)) || fail "exit code $status, wanted 1"
  }
  error_box file
  read -r file_width file_height <<<"$box_width $box_height"
  echo "   stderr:"
  sed 's/^/   | /' "$work/errors"
  grep -qE '^pegdrop: cannot create the window: .+' "$work/errors" ||
    fail "no line giving the reason the window could not be made"

  step "the same with stderr on a terminal"
  script -qec "$program" /dev/null >"$work/terminal" 2>&1 &
  pid=$!
  answer_box "Start FullScreen?" Escape
  error_box tty
  grep -qE 'pegdrop: cannot create the window: .+' "$work/terminal" ||
    fail "no reason on the terminal: $(cat "$work/terminal")"
  # The second line makes the box taller and, the reason being the longer
  # line, wider.
  ((file_height > box_height && file_width > box_width)) ||
    fail "box ${file_width}x$file_height without a terminal, ${box_width}x$box_height with one"
fi
echo "PASS"
