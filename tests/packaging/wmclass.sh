#!/usr/bin/env bash
# The WM_CLASS of the program's window, read from the X server while it runs:
# it must be WANTED (the menu entry's StartupWMClass). The start-up question
# is answered No, and Escape ends the program.
#   wmclass.sh PROGRAM WANTED          (on a virtual screen: tests/with-xvfb.sh)
set -uo pipefail
source "$(dirname "$0")/../../scripts/lib/x11.sh"
program=$1
wanted=$2

"$program" 2>/dev/null &
pid=$!
trap 'kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null' EXIT
box=$(find_window "Start FullScreen?" 10 "$pid") || { echo "   no start-up question"; exit 1; }
tap "$box" Escape
window=$(find_window "$Title" 10 "$pid") || { echo "   no program window"; exit 1; }
class=$(xprop -id "$window" WM_CLASS)
echo "   $class"
tap "$window" Escape
# WM_CLASS(STRING) = "instance", "class": the class is what docks match.
[[ "$class" == *", \"$wanted\"" ]] || { echo "   wanted the class \"$wanted\""; exit 1; }
