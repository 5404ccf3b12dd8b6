#!/usr/bin/env bash
# A fullscreen start on a screen that can't run 800 x 600: answer Yes, get the
# mode-switch error box, then a framed window; close it with its close button.
#   modefail.sh PEGDROP.EXE PROBE.EXE     (on a 1024 x 768 X screen)
source "$(dirname "$0")/lib.sh"

# The close button as a window manager presses it: the Linux tests' own
# request, built here (the work folder goes at the end: no leftovers).
closewindow=$work/closewindow
c++ -O -DPEGDROP_CLOSEWINDOW_MAIN -o "$closewindow" "$here/../e2e/closewindow.cpp" -lX11 ||
  fail "can't build closewindow"

start_in_fresh_prefix y

step "mode switch refused"
box=$(wait_window "Error") || fail "no error box"
description=$(probe box Error)
echo "$description"
expect_field "$description" text 'Mode Switch Failed.\nRunning In Windowed Mode.'
expect_field "$description" owner 0
expect_field "$description" button OK
tap "$box" Return

step "framed window, outer size 800 x 600"
window=$(wait_window "$Title") || fail "no program window"
description=$(describe_window)
echo "$description"
expect_field "$description" framed 1
expect_field "$description" topmost 0
expect_field "$description" outer 0,0,800x600
expect_field "$description" screen 1024x768x32
snapshot_drawn "$window" framed 1

step "close button"
"$closewindow" "$window" || fail "closewindow failed"
expect_exit 0
