#!/usr/bin/env bash
# The program started where no window can be shown: no display at all, a
# display name that leads nowhere, and SDL's drivers that draw nowhere or
# cannot start. It cannot show its start-up question, so it must not take an
# answer for the user's and go on to fail again (a mode switch, a window): it
# says why in one line on the terminal and ends at once with the exit code of
# a failed opening (1), instead of running unseen or reporting success.
#   nodisplay.sh PROGRAM
set -uo pipefail
program=$1
errors=$(mktemp)
failed=0

# A display number no server has, held for the run as an X server holds its
# own (the lock file with our process id, made only if it is not there), so
# that none starts on it meanwhile (xvfb-run's default is 99).
display=""
for ((n = 200; n < 400; n++)); do
  [[ -e /tmp/.X11-unix/X$n ]] && continue
  grep -q "@/tmp/.X11-unix/X$n\\b" /proc/net/unix && continue
  if (set -C && printf '%10d\n' $$ >"/tmp/.X$n-lock") 2>/dev/null; then
    display=$n
    break
  fi
done
[[ -n $display ]] || { echo "FAIL: no free display number in 200-399"; exit 1; }
trap 'rm -f "$errors" "/tmp/.X$display-lock"' EXIT

# name | environment the program is started with | the reason its line gives |
# whether stderr holds that line alone (the Wayland library has a say of its own)
cases=(
  "no display|-u DISPLAY -u WAYLAND_DISPLAY|no display to show windows on|alone"
  "display name of nothing|DISPLAY=nowhere.invalid:7 -u WAYLAND_DISPLAY|cannot connect to the X display \"nowhere.invalid:7\"*|alone"
  "display number with no server|DISPLAY=:$display -u WAYLAND_DISPLAY|cannot connect to the X display \":$display\": Connection refused|alone"
  "SDL's dummy driver|SDL_VIDEODRIVER=dummy -u DISPLAY -u WAYLAND_DISPLAY|no display to show windows on|alone"
  "SDL's offscreen driver|SDL_VIDEODRIVER=offscreen -u DISPLAY -u WAYLAND_DISPLAY|no display to show windows on|alone"
  "SDL's wayland driver, no compositor|SDL_VIDEODRIVER=wayland -u WAYLAND_DISPLAY -u DISPLAY|wayland not available|"
)
for entry in "${cases[@]}"; do
  IFS='|' read -r name setting reason alone <<<"$entry"
  read -r -a settings <<<"$setting"
  unsets=() sets=() # env takes its -u options before the assignments
  for setting in "${settings[@]}"; do
    [[ $setting == -u ]] && continue
    if [[ $setting == *=* ]]; then sets+=("$setting"); else unsets+=(-u "$setting"); fi
  done
  environment=("${unsets[@]}" "${sets[@]}")
  echo "-- $name"
  # A deadline only: each case ends at once, 60 s on a busy machine too.
  env "${environment[@]}" timeout 60 "$program" 2>"$errors" </dev/null
  status=$?
  sed 's/^/   | /' "$errors"
  problem=""
  if ((status == 124)); then
    problem="still running after 20 s"
  elif ((status != 1)); then
    problem="exit code $status, wanted 1"
  fi
  lines=$(grep -c '^pegdrop:' "$errors")
  # shellcheck disable=SC2053 # the reason may end in a pattern
  if ((lines != 1)); then
    problem+="${problem:+; }$lines lines of pegdrop's, wanted 1"
  elif [[ $(grep '^pegdrop:' "$errors") != "pegdrop: cannot start: "$reason ]]; then
    problem+="${problem:+; }the line does not give the reason \"$reason\""
  fi
  if [[ -n $alone ]] && (($(wc -l <"$errors") != 1)); then
    problem+="${problem:+; }more than that line on stderr"
  fi
  grep -qiE 'mode switch|fullscreen|Error Creating' "$errors" &&
    problem+="${problem:+; }a box's text on stderr (an answer taken for the user's)"
  if [[ -n $problem ]]; then
    echo "FAIL: $name: $problem"
    failed=$((failed + 1))
  else
    echo "   ended with 1 and one line saying why"
  fi
done
((failed == 0)) || exit 1
echo "PASS: every start without a display ended with 1 and said why in one line"
