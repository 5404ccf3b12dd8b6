# The steps of an end-to-end run, the Linux program's and the Windows one's
# under Wine alike (sourced; scripts/lib/x11.sh comes with it): a work folder
# and a cleanup that ends whatever the run started, failing and steps, the
# program started and its end awaited with a deadline, its windows awaited,
# a box answered and F1 tapped with the rebuild awaited. The run's own
# library (tests/e2e/lib.sh, tests/windows/lib.sh) adds what only one side
# has: the X-side window log and screenshots, or Wine's prefix and probe.
#
# Settings a run's library may change before starting the program:
#   WindowWait   seconds wait_window waits by default (Wine takes its time)
#   ToggleWait   seconds an F1 tap's old window has to go by default
#   windows_log  a log of top-level windows ("created ID" / "destroyed ID"
#                lines) written by a watcher since before the program's
#                start; without one, a window is gone once the X server no
#                longer knows it
set -uo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/x11.sh"

# Deadlines only, which turn a hang into a failure: generous for a sanitized
# build on a busy machine, where what works takes a frame or two.
WindowWait=30
ToggleWait=20
windows_log=""

# e2e_begin NAME WORK: the run's name (in failure lines) and its own work
# folder, removed at the end with everything started meanwhile.
e2e_begin() {
  e2e_name=$1
  work=$2
  trap e2e_cleanup EXIT
}
pid="" # the program under test, while it runs
e2e_cleanups=()
# at_cleanup COMMAND...: run at the end (newest first), before the work
# folder goes.
at_cleanup() { e2e_cleanups+=("$(printf '%q ' "$@")"); }
# stop_process PID: ends the process if it still runs and reaps it.
stop_process() {
  if [[ -n "$1" ]] && kill -0 "$1" 2>/dev/null; then
    kill "$1" 2>/dev/null
    wait "$1" 2>/dev/null
  fi
}
# The program is ended first and reaped last: under Wine the prefix's server
# stops the rest of its processes in between.
e2e_cleanup() {
  local i
  [[ -n "$pid" ]] && kill "$pid" 2>/dev/null
  for ((i = ${#e2e_cleanups[@]} - 1; i >= 0; i--)); do
    eval "${e2e_cleanups[i]}"
  done
  [[ -n "$pid" ]] && wait "$pid" 2>/dev/null
  rm -rf "$work"
}

fail() {
  echo "FAIL ($e2e_name): $*" >&2
  if [[ -s "$windows_log" ]]; then
    echo "top-level windows created and destroyed:" >&2
    sed 's/^/   /' "$windows_log" >&2
  fi
  exit 1
}
step() { echo "-- $*"; }

# start_program COMMAND...: the program in the background; its id in pid.
start_program() {
  "$@" &
  pid=$!
  mark=0
}

# wait_exit [SECONDS]: waits up to SECONDS (default 20) for the program to end;
# sets status to its exit code.
wait_exit() {
  local seconds=${1:-20} i
  for ((i = 0; i < seconds * 20; i++)); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.05
  done
  kill -0 "$pid" 2>/dev/null && fail "the program still runs $seconds s later"
  wait "$pid"
  status=$?
  pid=""
}
# expect_exit CODE [SECONDS]: the same (default 30 s), and the code must be CODE.
expect_exit() {
  wait_exit "${2:-30}"
  ((status == $1)) || fail "exit code $status, expected $1"
  echo "exit code $status"
}

# wait_window NAME [SECONDS]: the program's window of this name, once it is
# there (given up as soon as the program has ended).
wait_window() { find_window "$1" "${2:-$WindowWait}" "$pid"; }

# Later waits look at window events from this moment on.
mark_events() { mark=$([[ -n "$windows_log" ]] && wc -l <"$windows_log" || echo 0); }

# wait_destroyed ID [SECONDS]: true once window ID is gone (since the last
# mark_events, where there is a window log: X window ids are used again).
wait_destroyed() {
  local id=$1 i
  for ((i = 0; i < ${2:-5} * 20; i++)); do
    if [[ -n "$windows_log" ]]; then
      tail -n +$((mark + 1)) "$windows_log" | grep -qx "destroyed $id" && return 0
    else
      xwininfo -id "$id" >/dev/null 2>&1 || return 0
    fi
    sleep 0.05
  done
  return 1
}

# wait_new_window NAME [SECONDS]: as wait_window, but with a window log only a
# window created since the last mark_events.
wait_new_window() {
  local name=$1 seconds=${2:-$WindowWait} id
  [[ -n "$windows_log" ]] || { find_window "$name" "$seconds" "$pid"; return; }
  local deadline=$((SECONDS + seconds))
  while ((SECONDS < deadline)); do
    if id=$(find_window "$name" 1 "$pid"); then
      tail -n +$((mark + 1)) "$windows_log" | grep -qx "created $id" && {
        echo "$id"
        return 0
      }
      sleep 0.1
    else
      kill -0 "$pid" 2>/dev/null || return 1
    fi
  done
  return 1
}

# answer_box CAPTION KEY: the message box answered through the X server
# (Return takes Yes/OK, Escape No/OK); it must go.
answer_box() {
  local caption=$1 key=$2 box
  box=$(wait_window "$caption") || fail "no \"$caption\" box"
  mark_events
  tap "$box" "$key" || fail "cannot focus the \"$caption\" box"
  wait_destroyed "$box" 20 || fail "the \"$caption\" box stayed after $key"
}

# toggled_window OLD [SECONDS]: one tap of F1 on window OLD; waits up to
# SECONDS (default ToggleWait) for it to go and prints the window that
# replaced it.
toggled_window() {
  local old=$1
  mark_events
  tap "$old" F1 || fail "cannot focus window $old"
  wait_destroyed "$old" "${2:-$ToggleWait}" || fail "one tap of F1 left window $old in place"
  wait_new_window "$Title" || fail "no window after F1"
}
# tapped_toggle OLD [SECONDS]: the same, and the new window must still be there
# a second later (one tap, one rebuild).
tapped_toggle() {
  local new
  new=$(toggled_window "$@") || exit 1
  mark_events
  wait_destroyed "$new" 1 && fail "one tap of F1 rebuilt the window more than once"
  echo "$new"
}
