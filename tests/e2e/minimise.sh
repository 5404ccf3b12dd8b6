#!/usr/bin/env bash
# A minimised window draws no frames and takes no processor time; restored, it
# goes on where it was: 20 s minimised are no frame's time, so the balls in
# flight do not fly through the pegs into the outer bins. The close button then
# ends the program.
source "$(dirname "$0")/lib.sh"

# Processor time the program takes over the given seconds, in clock ticks.
ticks_over() {
  local from
  from=$(cpu_ticks)
  sleep "$1"
  echo $(($(cpu_ticks) - from))
}

start_watched_program
open_answered framed
read -r left top width height < <(geometry "$win")
sleep 0.5
running=$(ticks_over 1)
echo "   running: $running ticks in 1 s"
((running >= 20)) || fail "only $running ticks while drawing frames"
counted_a_while "$left" "$top"
minimised_at=$SECONDS

step "minimise for 20 s"
xdotool windowminimize "$win"
sleep 0.3
if xwininfo -id "$win" | grep -q IsViewable; then
  # No window manager to iconify it: unmap it as a window manager does (ICCCM 4.1.4).
  xdotool windowunmap "$win"
fi
sleep 0.3
idle=$(ticks_over 2)
echo "   minimised: $idle ticks in 2 s"
((idle <= 5)) || fail "$idle ticks of processor time while minimised"
sleep $((minimised_at + 20 - SECONDS))

step "restore"
xdotool windowmap "$win"
sleep 0.3
resumed=$(ticks_over 1)
echo "   restored: $resumed ticks in 1 s"
((resumed >= 20)) || fail "only $resumed ticks after restoring"
shoot first "$left" "$top"
# Had the first frame after the restore been given the 20 s, the balls then in
# flight would have flown through the pegs and sideways off the board: a tenth
# of all counts in each outer bin (see outer_shares_kept for what may move).
outer_shares_kept "the minimised time"
echo "   outer bins' shares before ${before[0]} ${before[6]}, after ${shares[0]} ${shares[6]}"
still_moving first "$left" "$top" "restoring"
closed_by_button "$win"
echo "PASS"
