#!/usr/bin/env bash
# The program started where there is no display at all: it cannot show its
# boxes or open a window, so it must say so on the terminal and end at once
# with the exit code of a failed opening (0), instead of running unseen.
#   nodisplay.sh PROGRAM
set -uo pipefail
program=$1
errors=$(mktemp)
trap 'rm -f "$errors"' EXIT

env -u DISPLAY -u WAYLAND_DISPLAY timeout 20 "$program" 2>"$errors" </dev/null
status=$?
cat "$errors"
[[ $status -ne 124 ]] || { echo "FAIL: still running after 20 s without a display"; exit 1; }
[[ $status -eq 0 ]] || { echo "FAIL: exit code $status, wanted 0"; exit 1; }
for text in "Start FullScreen?: Would You Like To Run In Fullscreen Mode?" \
  "Error: Error Creating OpenGL Window"; do
  grep -qxF "$text" "$errors" || { echo "FAIL: no line \"$text\" on stderr"; exit 1; }
done
echo "PASS: no display, the boxes went to stderr and the program ended with 0"
