#!/usr/bin/env bash
# The program started where no window can be shown: no display at all, a
# display name that leads nowhere, and SDL's drivers that draw nowhere. It
# cannot show its boxes or open a window, so it must say so on the terminal and
# end at once with the exit code of a failed opening (1), instead of running
# unseen or reporting success.
#   nodisplay.sh PROGRAM
set -uo pipefail
program=$1
errors=$(mktemp)
trap 'rm -f "$errors"' EXIT
failed=0

# name | environment the program is started with
cases=(
  "no display|-u DISPLAY -u WAYLAND_DISPLAY"
  "display name of nothing|DISPLAY=nowhere.invalid:7 -u WAYLAND_DISPLAY"
  "display number with no server|DISPLAY=:99 -u WAYLAND_DISPLAY"
  "SDL's dummy driver|SDL_VIDEODRIVER=dummy"
  "SDL's offscreen driver|SDL_VIDEODRIVER=offscreen"
  "SDL's wayland driver, no compositor|SDL_VIDEODRIVER=wayland -u WAYLAND_DISPLAY -u DISPLAY"
)
for entry in "${cases[@]}"; do
  name=${entry%%|*}
  read -r -a settings <<<"${entry#*|}"
  unsets=() sets=() # env takes its -u options before the assignments
  for setting in "${settings[@]}"; do
    [[ $setting == -u ]] && continue
    if [[ $setting == *=* ]]; then sets+=("$setting"); else unsets+=(-u "$setting"); fi
  done
  environment=("${unsets[@]}" "${sets[@]}")
  echo "-- $name"
  env "${environment[@]}" timeout 20 "$program" 2>"$errors" </dev/null
  status=$?
  sed 's/^/   | /' "$errors"
  problem=""
  if ((status == 124)); then
    problem="still running after 20 s"
  elif ((status != 1)); then
    problem="exit code $status, wanted 1"
  fi
  for text in "Start FullScreen?: Would You Like To Run In Fullscreen Mode?" \
    "Error: Error Creating OpenGL Window"; do
    grep -qxF "$text" "$errors" || problem+="${problem:+; }no line \"$text\" on stderr"
  done
  grep -qE '^pegdrop: cannot create the window: .+' "$errors" ||
    problem+="${problem:+; }no line with the reason"
  if [[ -n $problem ]]; then
    echo "FAIL: $name: $problem"
    failed=$((failed + 1))
  else
    echo "   ended with 1, the boxes and the reason on stderr"
  fi
done
((failed == 0)) || exit 1
echo "PASS: every start without a display ended with 1 and said why"
