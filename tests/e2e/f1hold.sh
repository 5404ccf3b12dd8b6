#!/usr/bin/env bash
# F1 held down for 10 s, while the X server's auto-repeat sends key presses all
# the time, rebuilds the window once, as one tap does: counted in top-level
# windows created, against a tap's count in the same run. The repeats that
# reach the new window come after a rebuild that restarted SDL, and still
# count as repeats. Released and pressed again, F1 toggles again; Escape ends
# the program.
source "$(dirname "$0")/lib.sh"

created_since_mark() { tail -n +$((mark + 1)) "$work/windows.log" | grep -c '^created '; }

# Holds F1 on WINDOW for SECONDS, releases it and waits for things to settle;
# sets win to the program's window then and rebuilt to the windows created.
hold_f1() {
  local window=$1 seconds=$2
  mark_events
  xdotool windowfocus "$window" 2>/dev/null || fail "cannot focus window $window"
  sleep 0.2
  xdotool keydown F1
  sleep "$seconds"
  xdotool keyup F1
  sleep 2
  rebuilt=$(created_since_mark)
  win=$(wait_window "$Title" 10) || fail "no window after holding F1"
}

start_watched_program
open_answered framed
sleep 1

step "one tap of F1"
mark_events
tap "$win" F1 || fail "cannot focus window $win"
wait_destroyed "$win" 20 || fail "one tap of F1 left window $win in place"
sleep 2
perTap=$(created_since_mark)
win=$(wait_window "$Title" 10) || fail "no window after F1"
is_fullscreen "$win" || fail "one tap of F1 did not go fullscreen"
echo "   one tap: $perTap windows created"
((perTap >= 1)) || fail "no window created by a tap"

step "F1 held for 10 s"
hold_f1 "$win" 10
echo "   held 10 s: $rebuilt windows created, $((rebuilt / perTap)) rebuilds"
((rebuilt == perTap)) || fail "holding F1 made $rebuilt windows, one tap $perTap"
is_fullscreen "$win" && fail "after holding F1 the window is still fullscreen"

step "released and held again: one more toggle"
hold_f1 "$win" 2
((rebuilt == perTap)) || fail "the second hold made $rebuilt windows, one tap $perTap"
is_fullscreen "$win" || fail "the second hold did not go fullscreen"

step "Escape"
tap "$win" Escape || fail "cannot focus window $win"
wait_exit 20
((status == 0)) || fail "exit code $status"
echo "PASS"
