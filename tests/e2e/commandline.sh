#!/usr/bin/env bash
# The command line as a user types it, with no display anywhere: --help and
# --version answer on stdout and end with 0 before any window or box is tried;
# anything else is refused with one line, the usage and exit code 2.
#   commandline.sh PROGRAM VERSION
set -uo pipefail
program=$1
version=$2
out=$(mktemp)
err=$(mktemp)
trap 'rm -f "$out" "$err"' EXIT
failed=0

# arguments ^ exit code ^ first line on stdout ^ first line on stderr
cases=(
  "--help^0^Usage: pegdrop [--help | --version]^"
  "--version^0^pegdrop $version^"
  "--bogus^2^^pegdrop: unexpected argument '--bogus'"
  "-h^2^^pegdrop: unexpected argument '-h'"
  "--help --version^2^^pegdrop: unexpected argument '--version'"
  "--version extra^2^^pegdrop: unexpected argument 'extra'"
  "fullscreen --help^2^^pegdrop: unexpected argument 'fullscreen'"
)
for entry in "${cases[@]}"; do
  IFS='^' read -r arguments code first_out first_err <<<"$entry"
  read -r -a argv <<<"$arguments"
  # A deadline only (each case ends at once): 60 s for a sanitized build on a busy machine.
  env -u DISPLAY -u WAYLAND_DISPLAY timeout 60 "$program" "${argv[@]}" >"$out" 2>"$err" </dev/null
  status=$?
  problem=""
  ((status == code)) || problem="exit code $status, wanted $code"
  [[ "$(head -n 1 "$out")" == "$first_out" ]] || problem+="; stdout starts \"$(head -n 1 "$out")\""
  [[ "$(head -n 1 "$err")" == "$first_err" ]] || problem+="; stderr starts \"$(head -n 1 "$err")\""
  # A refusal is followed by the usage, on stderr; nothing tried a display.
  if ((code == 2)); then
    grep -qxF "Usage: pegdrop [--help | --version]" "$err" || problem+="; no usage after the refusal"
  fi
  grep -q "Start FullScreen\|Error Creating" "$out" "$err" && problem+="; the program started"
  if [[ -n $problem ]]; then
    echo "FAIL: pegdrop $arguments: ${problem#; }"
    failed=$((failed + 1))
  else
    echo "ok: pegdrop $arguments -> $status"
  fi
done

# What the usage must tell: what the program is, its two keys, that it takes
# no other options, where the manual is.
env -u DISPLAY "$program" --help >"$out" 2>&1
for text in "bean machine" "Escape   quits" "F1       switches between fullscreen and windowed mode" \
  "pegdrop takes no others" "man pegdrop"; do
  grep -qF "$text" "$out" || { echo "FAIL: --help does not say \"$text\""; failed=$((failed + 1)); }
done
((failed == 0)) || exit 1
echo "PASS: the command line answered without a display"
