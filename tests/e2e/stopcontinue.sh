#!/usr/bin/env bash
# The process stopped for 3 s (as by Ctrl+Z, a debugger or a frozen desktop)
# and continued: the time stopped is no frame's time, so the balls in flight
# do not all fall through the pegs at once. The close button then ends the
# program.
source "$(dirname "$0")/lib.sh"

start_watched_program
open_answered framed
read -r left top width height < <(geometry "$win")
counted_a_while "$left" "$top"

step "stopped for 3 s"
kill -STOP "$pid"
sleep 3
step "continued"
kill -CONT "$pid"
shoot_after_frames after "$left" "$top"
# Had the first frame after the stop been given the 3 s, most balls in flight
# would have been counted at once (see balls_kept); given 20 s, the outer bins
# would each have gained about a tenth of all counts (see outer_shares_kept).
balls_kept "the stop"
outer_shares_kept "the stop"
echo "   shares before ${before[*]}"
echo "   shares after  ${shares[*]}"
still_moving after "$left" "$top" "the stop"
closed_by_button "$win"
echo "PASS"
