#!/usr/bin/env bash
# The display connection lost under a running program, fullscreen or framed:
# the X server killed, or the window killed by another client (the server lives
# on). The program must end at once, saying so in one line on stderr, with a
# non-zero exit code, instead of hanging in its teardown on the dead connection.
#   displaylost.sh PROGRAM PROBE fullscreen|framed server|window
# Run on an 800x600 screen (the fullscreen switch is granted); XVFB_PID is the server.
mode=$3
loss=$4
set -- "$1" "$2"
source "$(dirname "$0")/lib.sh"
readonly LostLine="pegdrop: the display connection was lost"

start_watched_program 2>"$work/errors"
step "start-up question answered for $mode"
open_answered "$mode"
if [[ $mode == fullscreen ]]; then
  is_fullscreen "$win" || fail "not fullscreen"
else
  is_fullscreen "$win" && fail "fullscreen after No"
fi
read -r left top _ _ < <(geometry "$win")
wait_drawn running "$left" "$top" || fail "no board drawn"

step "the $loss goes away"
kill "$watcher" && wait "$watcher" 2>/dev/null # its own connection would die too
watcher=""
if [[ $loss == server ]]; then
  kill -KILL "$XVFB_PID"
else
  xdotool windowkill "$win" || fail "xdotool windowkill failed"
fi
wait_exit 20
echo "   exit code $status; stderr:"
sed 's/^/   | /' "$work/errors"
((status != 0 && status < 128)) || fail "exit code $status, wanted an error exit of its own"
[[ "$(grep -cxF "$LostLine" "$work/errors")" == 1 ]] || fail "no single line \"$LostLine\""
grep -q XIO "$work/errors" && fail "Xlib's own report instead of the program's"
echo "PASS"
