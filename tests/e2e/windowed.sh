#!/usr/bin/env bash
# A first run on a screen larger than 800x600: the start-up question answered
# No, a framed window, the board filling up, then Escape.
source "$(dirname "$0")/lib.sh"

start_watched_program
step "start-up question answered No"
open_answered framed
read -r left top width height < <(geometry "$win")
[[ "${width}x$height+$left+$top" == "800x600+0+0" ]] ||
  fail "drawing area ${width}x$height+$left+$top, wanted 800x600 at the top-left corner"
is_fullscreen "$win" && fail "a fullscreen window after No"

step "pegs, moving balls and bars"
wait_bars "$left" "$top" || fail "no bars within 30 s"
shoot first "$left" "$top"
# Screenshots until a frame has moved the balls (a count of frames, not a time).
still_moving first "$left" "$top" "the bars came"
cp "$work/first-later.ppm" "$work/second.ppm"
# 36 disks of 7.5 px radius make some 6300 red pixels; balls in front hide a few.
((pegs > 5000)) || fail "only $pegs peg pixels"
((balls > 0)) || fail "no ball to be seen"
bars_shown || fail "bars missing: ${bars[*]}"
changed=$("$probe" balldiff "$work/first.ppm" "$work/second.ppm" "$left" "$top" | awk '{print $2}')
((changed > 0)) || fail "the balls did not move between two screenshots"
echo "   ball pixels changed between the two: $changed"

step "Escape"
tap "$win" Escape || fail "cannot focus window $win"
wait_exit 20
((status == 0)) || fail "exit code $status"
wait_destroyed "$win" 20 || fail "the window outlived the program"
echo "PASS"
