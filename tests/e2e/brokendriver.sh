#!/usr/bin/env bash
# A GL driver that cannot make a context (the variable given, NAME=VALUE): the
# opening fails as any failed opening does, with the program's error box, and
# the layer's line says why on stderr instead of Xlib's raw report.
#   brokendriver.sh PROGRAM PROBE NAME=VALUE
setting=$3
set -- "$1" "$2"
source "$(dirname "$0")/lib.sh"

export "${setting?}"
# Mesa unloads the driver it could not start, and the leak checker of a
# sanitized build then cannot name the module of that driver's leftovers.
if [[ $setting == GALLIUM_DRIVER=* ]]; then
  export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
fi
start_watched_program 2>"$work/errors"
step "$setting: the start-up question answered No"
answer_box "Start FullScreen?" Escape
step "the error box"
answer_box "Error" Return
wait_exit 20
echo "   exit code $status; stderr:"
sed 's/^/   | /' "$work/errors"
# A failed opening ends with 1, after the box; Xlib's own end (also 1) shows no
# box and no line of ours, which the checks around this one catch.
((status == 1)) || fail "exit code $status"
grep -q "X Error of failed request" "$work/errors" && fail "Xlib's raw report on stderr"
grep -qE '^pegdrop: cannot create the window: the X server refused X_GLXCreateContext: .+' \
  "$work/errors" || fail "no line giving the reason the window could not be made"
wait_window "$Title" 1 >/dev/null && fail "a program window is left"
echo "PASS"
