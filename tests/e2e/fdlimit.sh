#!/usr/bin/env bash
# With so few file descriptors allowed (ulimit -n 5) that the connection to the
# X server cannot be made, the display is there but cannot be reached: the
# program says why in one line (the connection's own error) instead of
# showing its start-up question, and ends with the exit code of a failed opening.
#   fdlimit.sh PROGRAM
set -uo pipefail
program=$1
errors=$(mktemp)
trap 'rm -f "$errors"' EXIT

# Only stdin, stdout and stderr open (a test runner may pass more down).
run_limited() {
  local fd
  for fd in $(ls /proc/$BASHPID/fd); do
    ((fd > 2)) && eval "exec $fd>&-"
  done
  # The leak checker of a sanitized build needs descriptors of its own at exit.
  export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
  # A deadline only: the refusal comes at once, 60 s on a busy machine too.
  ulimit -n 5 && exec timeout 60 "$program"
}
(run_limited) 2>"$errors" </dev/null
status=$?
sed 's/^/   | /' "$errors"
[[ $status -ne 124 ]] || { echo "FAIL: still running after 20 s"; exit 1; }
# The exit code of a failed opening.
[[ $status -eq 1 ]] || { echo "FAIL: exit code $status, wanted that of a failed opening"; exit 1; }
line="pegdrop: cannot start: cannot connect to the X display \"$DISPLAY\": Too many open files"
[[ $(cat "$errors") == "$line" ]] || { echo "FAIL: stderr is not the one line \"$line\""; exit 1; }
grep -q "no display to show windows on" "$errors" && { echo "FAIL: \"no display\" given as the reason"; exit 1; }
echo "PASS: the connection's own error is given"
