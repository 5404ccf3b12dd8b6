#!/usr/bin/env bash
# A window that cannot be opened, under Wine: on an X server without the GLX
# extension there is no OpenGL pixel format, so the opening fails. The program
# shows "Error Creating OpenGL Window" and ends with exit code 1, a failure,
# not the 0 of a normal end.
#   openfail.sh PEGDROP.EXE PROBE.EXE    (on an X screen without GLX: with-xvfb.sh
#                                          1024x768 -extension GLX -- ...)
source "$(dirname "$0")/lib.sh"

start_in_fresh_prefix n
step "the error box"
box=$(wait_window "Error") || fail "no error box"
description=$(probe box "Error")
echo "$description"
expect_field "$description" text "Error Creating OpenGL Window"
tap "$box" Return
expect_exit 1
echo "PASS"
