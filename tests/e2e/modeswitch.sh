#!/usr/bin/env bash
# F1 on a screen that offers no 800x600 mode: the switch is refused with a box,
# the window comes back framed with its bars, and a second F1 goes back to the
# ordinary framed window.
source "$(dirname "$0")/lib.sh"

# The view is 800x600 with its lower-left corner at the drawing area's: after a
# refused switch the drawing area is smaller than the view until it is resized.
view_origin() {
  read -r left top width height < <(geometry "$1")
  view_left=$left
  view_top=$((top + height - 600))
}

start_watched_program
step "start-up question answered No"
open_answered framed
view_origin "$win"
wait_bars "$view_left" "$view_top" || fail "no bars within 30 s"
# More balls counted, so that the few caught between the next screenshot and
# the switch move no share by much. Emission is at most one ball a frame, so
# slow frames (a loaded machine, a sanitized build) count few balls at first.
sleep 10

step "F1: the switch is refused"
shoot before "$view_left" "$view_top"
before=("${shares[@]}")
tap "$win" F1 || fail "cannot focus window $win"
wait_destroyed "$win" 20 || fail "the first window is still there"
answer_box "Error" Return
second=$(wait_window "$Title" 10) || fail "no window after the refused switch"
is_fullscreen "$second" && fail "fullscreen although the switch was refused"
view_origin "$second"
echo "   drawing area ${width}x$height+$left+$top"
# No ball can have fallen through the new, empty board for seconds: bars now mean kept counts.
wait_drawn after "$view_left" "$view_top" || fail "the new window shows no pegs"
bars_shown || fail "the bars are gone after the switch: ${bars[*]}"
for i in {0..6}; do
  awk -v a="${before[i]}" -v b="${shares[i]}" 'BEGIN {d = a - b; exit !(d < 0.1 && d > -0.1)}' ||
    fail "bar $i changed from share ${before[i]} to ${shares[i]}"
done

step "F1 again: an ordinary framed window, no box"
third=$(tapped_toggle "$second") || fail "the second F1 did not give one new window"
wait_window "Error" 1 >/dev/null && fail "an error box after switching back to framed"
read -r left top width height < <(geometry "$third")
[[ "${width}x$height+$left+$top" == "800x600+0+0" ]] ||
  fail "drawing area ${width}x$height+$left+$top, wanted 800x600 at the top-left corner"
wait_drawn third "$left" "$top" || fail "the third window shows no pegs"
bars_shown || fail "the bars are gone after the second switch: ${bars[*]}"

step "Escape"
tap "$third" Escape || fail "cannot focus window $third"
wait_exit 20
((status == 0)) || fail "exit code $status"
echo "PASS"
