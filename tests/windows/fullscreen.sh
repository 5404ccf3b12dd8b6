#!/usr/bin/env bash
# A fullscreen run on a screen that can run 800 x 600: answer Yes, check the
# topmost popup, then one tap of F1 to a framed window and one back, with the bars kept
# and the board emptied each time; end with Escape.
#   fullscreen.sh PEGDROP.EXE PROBE.EXE     (on an 800 x 600 X screen)
source "$(dirname "$0")/lib.sh"

# The bars of the last snapshot against those of the one before the toggle:
# the counts carry over, so they must still stand, at about the same height;
# the balls in flight do not, so the board holds only the few new ones.
expect_carried_over() {
  [[ $bars -gt $((barsBefore / 2)) ]] || fail "bars lost across F1 ($barsBefore -> $bars)"
  [[ $balls -lt $((ballsBefore / 2)) ]] || fail "balls kept across F1 ($ballsBefore -> $balls)"
}

start_in_fresh_prefix y

step "fullscreen popup"
window=$(wait_window "$Title") || fail "no program window"
description=$(describe_window)
echo "$description"
expect_field "$description" popup 1
expect_field "$description" topmost 1
expect_field "$description" outer 0,0,800x600
expect_field "$description" screen 800x600x32
snapshot_until_bars "$window" fullscreen
# Let the board fill up before leaving it.
sleep 4
snapshot "$window" fullscreen-full
barsBefore=$bars ballsBefore=$balls

step "F1: framed window"
window=$(tapped_toggle "$window") || fail "F1 gave no single new window"
snapshot_drawn "$window" framed
description=$(describe_window)
echo "$description"
expect_field "$description" framed 1
expect_field "$description" topmost 0
# No client size check here: on a screen of 800 x 600 the system keeps the
# framed window within the screen (windowed.sh checks it on a larger one).
expect_carried_over
sleep 4
snapshot "$window" framed-full
barsBefore=$bars ballsBefore=$balls

step "F1: fullscreen again"
window=$(tapped_toggle "$window") || fail "F1 gave no single new window"
snapshot_drawn "$window" fullscreen-again
description=$(describe_window)
echo "$description"
expect_field "$description" popup 1
expect_field "$description" topmost 1
expect_carried_over

step "Escape"
expect_quit_after_tap "$window"
