#!/usr/bin/env bash
# A GL driver that cannot make a context (the variables given, NAME=VALUE): the
# opening fails as any failed opening does, with the program's error box, and
# the layer's line says why on stderr instead of Xlib's raw report. With
# indirect rendering asked for, the X server's refusal is the reason; when no
# driver could be loaded, that comes first, after GL's own lines that say why.
#   brokendriver.sh PROGRAM PROBE NAME=VALUE...
settings=("${@:3}")
set -- "$1" "$2"
source "$(dirname "$0")/lib.sh"

setting="${settings[*]}"
export "${settings[@]}"
# Mesa unloads the driver it could not start, and the leak checker of a
# sanitized build then cannot name the module of that driver's leftovers.
if [[ $setting == *GALLIUM_DRIVER=* || $setting == *LIBGL_ALWAYS_SOFTWARE=* ]]; then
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
refused='the X server refused X_GLXCreateContext: .+'
if [[ $setting == *LIBGL_ALWAYS_INDIRECT=1* ]]; then
  grep -qE "^pegdrop: cannot create the window: $refused" "$work/errors" ||
    fail "no line giving the reason the window could not be made"
else
  lines=$(grep -E '^(pegdrop|libGL error):' "$work/errors")
  grep -qE "^pegdrop: cannot create the window: no OpenGL driver could be loaded \(see the libGL lines above\); $refused" <<<"$lines" ||
    fail "no line saying that no OpenGL driver could be loaded"
  [[ $(grep -c '^pegdrop:' <<<"$lines") == 1 && $(tail -n1 <<<"$lines") == pegdrop:* ]] ||
    fail "our one line does not come after GL's own"
  grep -q '^libGL error:' <<<"$lines" || fail "no line of GL's own above ours"
fi
wait_window "$Title" 1 >/dev/null && fail "a program window is left"
echo "PASS"
