#!/usr/bin/env bash
# A windowed run: answer No, check the framed 800 x 600 window and what it
# shows, end it with Escape.
#   windowed.sh PEGDROP.EXE PROBE.EXE     (on a 1024 x 768 X screen)
source "$(dirname "$0")/lib.sh"

start_in_fresh_prefix n

step "framed window"
window=$(wait_window "$Title") || fail "no program window"
description=$(describe_window)
echo "$description"
expect_field "$description" framed 1
expect_field "$description" popup 0
expect_field "$description" topmost 0
expect_field "$description" client 800x600
# The outer frame starts at the screen's top-left corner.
[[ $(field "$description" outer) == 0,0,* ]] || fail "the frame is not at the top-left corner"
# The X window is the client area: the same size seen from the X side.
xwininfo -id "$window" | grep -q 'geometry 800x600+' || fail "X window is not 800x600"

step "pegs, balls and bars"
snapshot_until_bars "$window" running

step "one tap of Escape"
expect_quit_after_tap "$window"
