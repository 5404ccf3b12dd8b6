#!/usr/bin/env bash
# Runs a command on a private virtual X server of the given screen:
#   with-xvfb.sh 1024x768 COMMAND [ARGS...]       24 bits a pixel
#   with-xvfb.sh 1024x768x30 COMMAND [ARGS...]    the depth given
#   with-xvfb.sh 1024x768x16 -extension Composite -- COMMAND [ARGS...]
#                                                 more options for the server
# The command finds the server's process id in XVFB_PID (to end the server
# under it). SIGINT, SIGTERM and SIGHUP sent to this script are passed on to
# the command; the server is stopped when the command ends, whatever its
# result, and the command's exit code is this script's.
set -uo pipefail
screen=$1
shift
[[ "$screen" =~ ^[0-9]+x[0-9]+$ ]] && screen="${screen}x24"
options=()
if [[ "${1:-}" == [-+]* ]]; then
  while [[ $# -gt 0 && "$1" != "--" ]]; do
    options+=("$1")
    shift
  done
  shift # the --
fi

fdfile=$(mktemp)
Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp -noreset "${options[@]}" 3>"$fdfile" 2>/dev/null &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null; wait "$xvfb" 2>/dev/null; rm -f "$fdfile"' EXIT

# The server writes its display's number once it accepts clients. The bound
# only turns a server that never comes into a failure: generous, for a busy machine.
patience=$((SECONDS + 120))
until [[ -s "$fdfile" ]]; do
  kill -0 "$xvfb" 2>/dev/null || { echo "with-xvfb.sh: Xvfb did not start" >&2; exit 1; }
  ((SECONDS < patience)) || { echo "with-xvfb.sh: Xvfb gave no display in 120 s" >&2; exit 1; }
  sleep 0.05
done
display=$(head -n1 "$fdfile")
[[ -n "$display" ]] || { echo "with-xvfb.sh: Xvfb gave no display" >&2; exit 1; }

# In a process group of its own, the command does not start with SIGINT
# ignored, as commands started in the background otherwise do.
command=""
for signal in INT TERM HUP; do
  trap '[[ -n "$command" ]] && kill -s '$signal' "$command" 2>/dev/null' "$signal"
done
set -m
DISPLAY=":$display" XVFB_PID=$xvfb "$@" &
command=$!
set +m
# A signal interrupts the wait; wait again until the command has ended.
while kill -0 "$command" 2>/dev/null; do
  wait "$command"
done
wait "$command"
