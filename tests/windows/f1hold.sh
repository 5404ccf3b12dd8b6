#!/usr/bin/env bash
# F1 held down for 10 s, the X server's auto-repeat sending key presses all
# the while, rebuilds the window once, as one tap does: the framed window
# becomes a fullscreen one and stays. Every window of the program's title the
# X server has in that time is counted (Wine keeps its X connection, so each
# new window has an id of its own). Escape then ends the program.
#   f1hold.sh PEGDROP.EXE PROBE.EXE     (on an 800 x 600 X screen)
source "$(dirname "$0")/lib.sh"

# Adds the ids of the program's windows not yet in the list `ids`.
note_windows() {
  local id
  for id in $(xwininfo -root -children 2>/dev/null | grep -F "\"$Title\": " | awk '{print $1}'); do
    [[ $ids == *" $id "* ]] || ids+="$id "
  done
}

start_in_fresh_prefix n
window=$(wait_window "$Title") || fail "no program window"
expect_field "$(describe_window)" popup 0
snapshot_drawn "$window" framed

step "F1 held for 10 s"
ids=" $window "
xdotool windowfocus "$window" 2>/dev/null || fail "cannot focus window $window"
sleep 0.2
xdotool keydown F1
for ((i = 0; i < 100; i++)); do
  note_windows
  sleep 0.1
done
xdotool keyup F1
for ((i = 0; i < 30; i++)); do # a late rebuild would show within 3 s
  note_windows
  sleep 0.1
done
seen=$(wc -w <<<"$ids")
echo "held 10 s: $seen program windows, $((seen - 1)) rebuilds"
((seen == 2)) || fail "holding F1 rebuilt the window $((seen - 1)) times"
window=$(wait_window "$Title" 10) || fail "no program window after holding F1"
expect_field "$(describe_window)" popup 1
snapshot_drawn "$window" after-hold

step "one tap of Escape"
expect_quit_after_tap "$window"
