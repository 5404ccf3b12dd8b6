# The end-to-end runs of pegdrop.exe under Wine (sourced by the scripts next
# to it): the shared steps of scripts/lib/e2e.sh, in a Wine prefix of the
# run's own. They run on an X server of their own (tests/with-xvfb.sh) and
# drive the program as a user would: through the X server's keyboard, reading
# back what the screen shows. The probe program looks at the windows from the
# Windows side, where class names and styles are visible.
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/../../scripts/lib/e2e.sh"
source "$here/../../scripts/lib/wine.sh"
exe=$1
probe=$2
shots=$PWD # screenshots stay in the test's working directory for a look

caller_tmpdir=${TMPDIR-} # the prefix's folder takes TMPDIR's place below
e2e_begin "$(basename "$0" .sh)" "$(mktemp -d "${TMPDIR:-/tmp}/pegdrop-e2e.XXXXXX")"
name=$e2e_name
use_wine_prefix "$work"
at_cleanup wineserver -k # stops every Wine process of this prefix
WindowWait=60           # Wine takes its time
ToggleWait=30

# Wine's process is now and then killed from outside (SIGKILL, status 137) as
# the program ends, on a machine busy starting and ending many other
# processes (the sanitized tests beside this stage); busy processors alone do
# not do it. No exit of the program gives 137: it ends with 0 or 1, and a
# crash is Wine's status 5. Such a run is made once more from the start, in a
# new prefix, and says so; a second 137 fails.
run_arguments=("$@")
expect_exit() {
  wait_exit "${2:-30}"
  if ((status == 137)) && [[ -z ${PEGDROP_WINE_RUN_AGAIN:-} ]]; then
    echo "-- Wine's process was killed from outside as the program ended (status 137): once more"
    trap - EXIT
    e2e_cleanup
    if [[ -n $caller_tmpdir ]]; then export TMPDIR=$caller_tmpdir; else unset TMPDIR; fi
    PEGDROP_WINE_RUN_AGAIN=1 exec "$0" "${run_arguments[@]}"
  fi
  ((status == $1)) || fail "exit code $status, expected $1"
  echo "exit code $status"
}

# A fresh prefix, as a new user's first run makes it. On a loaded machine
# Wine's own start-up now and then fails before anything of ours runs (a
# two-core run beside others: "wineboot failed" after 1 s): it is made once
# more from nothing, and Wine's words are shown if that fails too.
make_prefix() {
  local said=$work/wineboot.log
  if ! wineboot -i >"$said" 2>&1; then
    echo "-- wineboot failed: the prefix made once more"
    wineserver -k 2>/dev/null
    wineserver -w
    rm -rf "$WINEPREFIX" && mkdir -p "$WINEPREFIX"
    wineboot -i >"$said" 2>&1 || { cat "$said"; fail "wineboot failed"; }
  fi
  wineserver -w
}

start_app() { start_program wine "$exe" >/dev/null 2>&1; }

# One tap of Escape on WINDOW ends the run: the window stops drawing (two
# screenshots 0.3 s apart are the same, where balls in flight change every
# frame) or is gone, and the program ends with 0. Deadlines only, of 30 s:
# what works stops at the next frame, though the process ends some 2 s later
# than on Windows (with no window manager on the X server, Wine waits 2 s
# inside DestroyWindow for a withdrawal no manager will confirm).
expect_quit_after_tap() {
  local window=$1 a=$shots/e2e-$name-quit-a.png b=$shots/e2e-$name-quit-b.png changed
  local patience=$((SECONDS + 30))
  tap "$window" Escape
  while import -window "$window" "$a" 2>/dev/null && sleep 0.3 &&
      import -window "$window" "$b" 2>/dev/null; do
    changed=$(compare -metric AE "$a" "$b" null: 2>&1) || true
    [[ "$changed" == 0 ]] && break
    ((SECONDS < patience)) || fail "still drawing 30 s after one tap of Escape ($changed pixels changed)"
  done
  expect_exit 0 30
}

# snapshot_drawn WINDOW LABEL [BALLS]: a snapshot once WINDOW shows a drawn
# frame (its pegs, and at least BALLS ball pixels, default 0): the first
# frame of a new window comes some time after the window, later under load.
# The deadline of 60 s only turns a window that never draws into a failure.
snapshot_drawn() {
  local patience=$((SECONDS + 60))
  while :; do
    snapshot "$1" "$2"
    ((pegs > 3000 && balls >= ${3:-0})) && return 0
    ((SECONDS < patience)) || fail "$2: no frame drawn 60 s after the window appeared"
    sleep 0.5
  done
}

# key=value lines from the probe (see probe.cpp).
probe() {
  wine "$probe" "$@" 2>/dev/null | tr -d '\r'
}
field() { sed -n "s/^$2=//p" <<<"$1" | head -n1; } # field TEXT KEY
expect_field() {
  local got
  got=$(field "$1" "$2")
  [[ "$got" == "$3" ]] || fail "$2 is '$got', expected '$3'"
}

# The window of class "OpenGL" must be the only program window; prints the
# probe's description of it.
describe_window() {
  local description
  description=$(probe window) || fail "no visible window of class OpenGL"
  expect_field "$description" class "OpenGL"
  expect_field "$description" title "$Title"
  echo "$description"
}

# Number of pixels in the region GEOMETRY (WxH+X+Y) of IMAGE for which the
# ImageMagick expression holds.
count_pixels() {
  convert "$1" -crop "$2" +repage -colorspace sRGB -fx "$3" -format '%[fx:round(mean*w*h)]' info:
}

# Screenshot of one X window (for the program's window, its client area) and
# the counts of what it shows, with the view set for 800 x 600: the red pegs
# and the lit green balls on the board, the unlit green bars below the last
# peg row (model y -6.8 to -9 is rows 480 to 563, x -3 to 4 columns 287 to 550).
Board=800x478+0+0
Bars=270x86+284+480
Red='r>0.5 && g<0.3 && b<0.3'
Lit='g>0.35 && r<0.45 && b<0.45'
Flat='g>0.9 && r<0.1 && b<0.1'
snapshot() {
  local window=$1 file=$shots/e2e-$name-$2.png
  import -window "$window" "$file" 2>/dev/null || fail "no screenshot of window $window"
  pegs=$(count_pixels "$file" "$Board" "$Red")
  balls=$(count_pixels "$file" "$Board" "$Lit")
  bars=$(count_pixels "$file" "$Bars" "$Flat")
  echo "$2: red peg pixels $pegs, green ball pixels $balls, bar pixels $bars ($file)"
}

# The seven bars of a screenshot taken by snapshot (FILE): their heights in
# pixels (bar_px) and the bins' shares worked back from them (bar_shares). At
# 37.5 pixels per board unit a bar of share s stands 37.5 (2.5 s + 0.1) pixels
# tall; each is measured in its middle column.
read_bars() {
  local file=$1 i column
  bar_px=() bar_shares=()
  for i in 0 1 2 3 4 5 6; do
    column=$(awk -v i=$i 'BEGIN {printf "%d", 287.5 + 37.5 * (i + 0.5)}')
    bar_px+=("$(count_pixels "$file" "1x600+$column+0" "$Flat")")
    bar_shares+=("$(awk -v h="${bar_px[i]}" 'BEGIN {printf "%.3f", (h / 37.5 - 0.1) / 2.5}')")
  done
}

# Pegs and balls at once; bars once the first balls are counted, which takes
# some seconds of simulated time: waits up to 90 s for them.
snapshot_until_bars() {
  local window=$1 label=$2
  for attempt in $(seq 45); do
    snapshot "$window" "$label"
    [[ $bars -gt 400 ]] && break
    kill -0 "$pid" 2>/dev/null || fail "the program ended while waiting for bars"
    sleep 2
  done
  [[ $pegs -gt 3000 ]] || fail "$label: no pegs to be seen"
  [[ $balls -gt 20 ]] || fail "$label: no balls to be seen"
  [[ $bars -gt 400 ]] || fail "$label: no bars after $attempt screenshots"
}

# Answers the start-up question ("y" or "n") through the X server.
answer_start_question() {
  local box description
  box=$(wait_window "Start FullScreen?") || fail "no start-up question"
  description=$(probe box "Start FullScreen?")
  expect_field "$description" text "Would You Like To Run In Fullscreen Mode?"
  expect_field "$description" owner 0
  tap "$box" "$1"
}

# start_in_fresh_prefix ANSWER: a new user's first run: a fresh prefix, the
# program started and the start-up question answered ("y" or "n").
start_in_fresh_prefix() {
  step "fresh Wine prefix"
  make_prefix
  start_app
  answer_start_question "$1"
}
