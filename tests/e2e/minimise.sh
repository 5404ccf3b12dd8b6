#!/usr/bin/env bash
# A minimised window draws no frames and takes no processor time; restored, it
# goes on. The close button then ends the program.
source "$(dirname "$0")/lib.sh"

# Processor time the program takes over the given seconds, in clock ticks.
ticks_over() {
  local from
  from=$(cpu_ticks)
  sleep "$1"
  echo $(($(cpu_ticks) - from))
}

start_program
answer_box "Start FullScreen?" Escape
win=$(wait_window "$Title" 10) || fail "no window"
read -r left top width height < <(geometry "$win")
sleep 0.5
running=$(ticks_over 1)
echo "   running: $running ticks in 1 s"
((running >= 20)) || fail "only $running ticks while drawing frames"

step "minimise"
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

step "restore"
xdotool windowmap "$win"
sleep 0.3
resumed=$(ticks_over 1)
echo "   restored: $resumed ticks in 1 s"
((resumed >= 20)) || fail "only $resumed ticks after restoring"
shoot first "$left" "$top"
sleep 0.3
shoot second "$left" "$top"
changed=$("$probe" balldiff "$work/first.ppm" "$work/second.ppm" "$left" "$top" | awk '{print $2}')
((changed > 0)) || fail "the picture stands still after restoring"

step "the close button"
mark_events
"$probe" close "$win" || fail "could not send WM_DELETE_WINDOW"
wait_exit 1
((status == 0)) || fail "exit code $status"
echo "PASS"
