#!/usr/bin/env bash
# SIGINT, SIGTERM and SIGHUP close the running program as its close button
# does: it ends (within 20 s, a deadline only) with exit code 0, its window gone. A second signal
# while it closes ends it at once, by that signal (so the screen may be left
# as it was); so does a signal while only the start-up question is shown.
#   closesignal.sh PROGRAM PROBE fullscreen|framed|box INT|TERM|HUP [twice]
mode=$3
signal=$4
twice=${5:-}
set -- "$1" "$2"
source "$(dirname "$0")/lib.sh"

# A job started in the background of a script ignores SIGINT; a program
# started from a terminal does not. Start it as from a terminal.
real=$program
program="$work/from-terminal"
printf '#!/bin/sh\nexec env --default-signal "%s"\n' "$real" >"$program"
chmod +x "$program"

start_watched_program 2>"$work/errors"
if [[ $mode == box ]]; then
  step "SIG$signal while the start-up question is shown"
  box=$(wait_window "Start FullScreen?" 10) || fail "no start-up question"
  # SDL shows the box from a child process of the program.
  read -r -a children <<<"$(pgrep -P "$pid" | tr '\n' ' ')"
  ((${#children[@]})) || fail "no process shows the box"
  echo "   box processes: ${children[*]}"
  mark_events
  kill -"$signal" "$pid"
  wait_exit 20
  ((status == $(kill -l "$signal") + 128)) || fail "exit code $status, wanted the end by the signal"
  wait_destroyed "$box" 20 || fail "the box outlived the program"
  for child in "${children[@]}"; do
    # Gone, or a zombie that only waits to be reaped by whoever adopted it.
    [[ "$(awk '{print $3}' "/proc/$child/stat" 2>/dev/null || echo Z)" == Z ]] ||
      fail "the box's process $child outlived the program"
  done
  echo "PASS"
  exit 0
fi
open_answered "$mode"
read -r left top _ _ < <(geometry "$win")
wait_drawn running "$left" "$top" || fail "no board drawn"

mark_events
if [[ -n $twice ]]; then
  # Two of the same signal sent together may arrive as one; two kinds cannot.
  other=TERM
  [[ $signal == TERM ]] && other=INT
  step "SIG$signal and SIG$other at once, $mode"
  kill -"$signal" "$pid"
  kill -"$other" "$pid"
  wait_exit 20
  ((status == $(kill -l "$signal") + 128 || status == $(kill -l "$other") + 128)) ||
    fail "exit code $status, wanted the end by one of the signals"
else
  step "SIG$signal, $mode"
  kill -"$signal" "$pid"
  wait_exit 20
  ((status == 0)) || fail "exit code $status"
  wait_destroyed "$win" 20 || fail "the window outlived the program"
  [[ -s "$work/errors" ]] && fail "stderr: $(cat "$work/errors")"
fi
[[ "$(xdpyinfo | awk '/dimensions:/ {print $2}')" == "800x600" ]] || fail "the screen changed size"
echo "PASS"
