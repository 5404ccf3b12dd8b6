#!/usr/bin/env bash
# Escape tapped some milliseconds after F1 (or after answering the start-up
# question) must end the program, however the key falls among the old
# window's end, the time with no window and the new window's start: keys
# that come while the window is rebuilt reach the new one.
#   keydelay.sh PROGRAM PROBE windowed|fullscreen|box DELAY:REPEATS...
# "windowed" and "fullscreen" are the starting modes, tapping F1 then Escape;
# "box" answers the start-up question No, then taps Escape.
mode=$3
cases=("${@:4}")
set -- "$1" "$2"
source "$(dirname "$0")/lib.sh"

# One xdotool run, so that the delay between the two taps is its own sleep.
# With the box, the delay counts from the box's end (its DestroyNotify, read
# as the watcher writes it): until then the key is the box's, and how soon
# the box's own process ends its window depends on the machine.
taps() {
  local first=$1 delay=$2
  if [[ $mode == box ]]; then
    mark_events
    xdotool key --delay 0 "$first"
    logged "destroyed $box" || return 1
    ((delay == 0)) && xdotool key --delay 0 Escape ||
      xdotool sleep "$(awk -v d="$delay" 'BEGIN {printf "%.3f", d / 1000}')" key --delay 0 Escape
  elif ((delay == 0)); then
    xdotool key --delay 0 "$first" Escape
  else
    xdotool key --delay 0 "$first" sleep "$(awk -v d="$delay" 'BEGIN {printf "%.3f", d / 1000}')" \
      key --delay 0 Escape
  fi
}

# logged LINE: true once the window log has LINE since the mark, followed as
# it is written (tail -f, by inotify); false after 30 s (a deadline only).
logged() {
  local line fd tailer found=1
  exec {fd}< <(exec tail -n +$((mark + 1)) -f "$windows_log")
  tailer=$!
  while read -r -t 30 -u "$fd" line; do
    [[ $line == "$1" ]] && { found=0; break; }
  done
  kill "$tailer" 2>/dev/null
  exec {fd}<&-
  return $found
}

focus() {
  xdotool windowfocus "$1" 2>/dev/null || return 1
  local patience=$((SECONDS + 10)) # a deadline only
  while ((SECONDS < patience)); do
    (($(xdotool getwindowfocus 2>/dev/null || echo 0) == $1)) && return 0
    sleep 0.05
  done
  return 1
}

# One run of the program; prints "quit" or why not.
trial() {
  local delay=$1 box win
  start_watched_program 2>>"$work/errors"
  box=$(wait_window "Start FullScreen?" 10) || { echo "no start-up question"; return; }
  if [[ $mode == box ]]; then
    focus "$box" || { echo "cannot focus the box"; return; }
    taps Escape "$delay" || { echo "the box stayed"; return; }
  else
    local answer=Escape
    [[ $mode == fullscreen ]] && answer=Return
    mark_events
    tap "$box" "$answer"
    wait_destroyed "$box" 20 || { echo "the box stayed"; return; }
    win=$(wait_window "$Title" 10) || { echo "no window"; return; }
    read -r left top _ _ < <(geometry "$win")
    wait_drawn running "$left" "$top" >/dev/null || { echo "no board drawn"; return; }
    focus "$win" || { echo "cannot focus the window"; return; }
    taps F1 "$delay"
  fi
  # A deadline only: a lost Escape never ends the program, a heard one in a frame.
  local patience=$((SECONDS + 30))
  while ((SECONDS < patience)); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.05
  done
  if kill -0 "$pid" 2>/dev/null; then
    echo "still running 30 s later"
    kill "$pid"
    wait "$pid" 2>/dev/null
    pid=""
    kill "$watcher" 2>/dev/null
    wait "$watcher" 2>/dev/null
    watcher=""
    return
  fi
  wait "$pid"
  local code=$?
  pid=""
  kill "$watcher" 2>/dev/null
  wait "$watcher" 2>/dev/null
  watcher=""
  ((code == 0)) && echo quit || echo "exit code $code"
}

failed=0
echo "| delay ms | quit | runs |"
echo "|---|---|---|"
for entry in "${cases[@]}"; do
  delay=${entry%%:*}
  repeats=${entry##*:}
  quits=0
  for ((r = 0; r < repeats; r++)); do
    result=$(trial "$delay")
    if [[ $result == quit ]]; then
      quits=$((quits + 1))
    else
      echo "   $mode, $delay ms, run $((r + 1)): $result"
    fi
  done
  echo "| $delay | $quits | $repeats |"
  ((quits == repeats)) || failed=1
done
if [[ -s "$work/errors" ]]; then
  echo "stderr of the runs:"
  sed 's/^/   /' "$work/errors"
fi
((failed == 0)) || fail "Escape was lost after $( [[ $mode == box ]] && echo "the box" || echo F1), starting $mode"
echo "PASS"
