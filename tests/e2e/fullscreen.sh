#!/usr/bin/env bash
# On a screen of 800x600 the start-up question answered Yes gives a fullscreen
# window; one tap of F1 brings the framed one; the close button ends the program.
source "$(dirname "$0")/lib.sh"

start_watched_program
step "start-up question answered Yes"
open_answered fullscreen
read -r left top width height < <(geometry "$win")
[[ "${width}x$height+$left+$top" == "800x600+0+0" ]] || fail "window ${width}x$height+$left+$top"
is_fullscreen "$win" || fail "not a fullscreen window"
wait_window "Error" 1 >/dev/null && fail "an error box although the mode is offered"
wait_drawn fullscreen "$left" "$top" || fail "only $pegs peg pixels"

step "F1: framed"
framed=$(tapped_toggle "$win") || fail "F1 did not give one framed window"
is_fullscreen "$framed" && fail "still fullscreen after F1"
read -r left top width height < <(geometry "$framed")
[[ "${width}x$height+$left+$top" == "800x600+0+0" ]] || fail "drawing area ${width}x$height+$left+$top"
[[ "$(xdpyinfo | awk '/dimensions:/ {print $2}')" == "800x600" ]] || fail "the screen changed size"

closed_by_button "$framed"
echo "PASS"
