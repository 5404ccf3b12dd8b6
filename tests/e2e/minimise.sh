#!/usr/bin/env bash
# A minimised window draws no frames: its loop waits and takes no processor
# time; restored, it draws again and goes on where it was: 3 s minimised are
# no frame's time, so the balls in flight do not all fall through the pegs at
# once. The close button then ends the program.
source "$(dirname "$0")/lib.sh"

# Processor time the program takes over the given seconds, in clock ticks
# (100 a second).
ticks_over() {
  local from
  from=$(cpu_ticks)
  sleep "$1"
  echo $(($(cpu_ticks) - from))
}

start_watched_program
open_answered framed
read -r left top width height < <(geometry "$win")
shoot_after_frames running "$left" "$top"
counted_a_while "$left" "$top"

step "minimise for 3 s"
xdotool windowminimize "$win"
sleep 0.3
if xwininfo -id "$win" | grep -q IsViewable; then
  # No window manager to iconify it: unmap it as a window manager does (ICCCM 4.1.4).
  xdotool windowunmap "$win"
fi
loop_waits || fail "the minimised program's loop never waits"
# A waiting loop takes none; 5 leaves room for a signal or timer of the libraries.
idle=$(ticks_over 2)
echo "   minimised: $idle ticks in 2 s"
((idle <= 5)) || fail "$idle ticks of processor time while minimised"
loop_waits || fail "the minimised program's loop no longer waits"
sleep 0.7

step "restore"
xdotool windowmap "$win"
shoot_after_frames first "$left" "$top"
# Had the first frame after the restore been given the 3 s, most balls then in
# flight would have been counted at once (see balls_kept); given 20 s, they
# would have flown sideways off the board: a tenth of all counts in each outer
# bin (see outer_shares_kept for what may move).
balls_kept "the minimised time"
outer_shares_kept "the minimised time"
echo "   outer bins' shares before ${before[0]} ${before[6]}, after ${shares[0]} ${shares[6]}"
still_moving first "$left" "$top" "restoring"
closed_by_button "$win"
echo "PASS"
