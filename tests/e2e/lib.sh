# The Linux program's end-to-end runs (sourced by each script, which runs on a
# private X server of its own, tests/with-xvfb.sh, and is given the program
# and the probe as its two arguments): the shared steps of scripts/lib/e2e.sh,
# with a log of the top-level windows and what the screen shows read back.
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/lib/e2e.sh"

program=$1
probe=$2
e2e_begin "$(basename "$0" .sh)" "$(mktemp -d)"

# The program, with a log of the top-level windows created and destroyed from
# then on (the only safe way to tell a rebuilt window from the old one), kept
# by the probe's watcher process.
watcher=""
stop_watcher() {
  stop_process "$watcher"
  watcher=""
}
at_cleanup stop_watcher
start_watched_program() {
  windows_log=$work/windows.log
  "$probe" watch >"$windows_log" &
  watcher=$!
  local patience=$((SECONDS + 30)) # a deadline only
  until grep -q watching "$windows_log" 2>/dev/null; do
    ((SECONDS < patience)) || fail "the window watcher did not start in 30 s"
    sleep 0.1
  done
  start_program "$program"
}

# open_answered fullscreen|framed: the start-up question answered (Return:
# fullscreen, Escape: framed); sets win to the program's window.
open_answered() {
  answer_box "Start FullScreen?" "$([[ $1 == fullscreen ]] && echo Return || echo Escape)"
  win=$(wait_window "$Title") || fail "no window titled \"$Title\""
}

# outer_shares_kept WHAT: the outer bars of the last screenshot (bars) stand
# within two pixels of those in beforeBars (a pixel of bar is 0.0107 of share,
# the finest a screenshot tells); `before` and `shares` are named in the
# failure. The balls counted in the frames around a pause move an outer bar by
# a pixel, by two in a slow (sanitized) build on a busy machine; a pause of
# 15 s or more given to one frame moves both outer bars by seven or more.
outer_shares_kept() {
  local i d
  for i in 0 6; do
    d=$((bars[i] - beforeBars[i]))
    ((d <= 2 && d >= -2)) ||
      fail "bin $i's share went from ${before[i]} to ${shares[i]} across $1"
  done
}

# balls_kept WHAT: the last screenshot shows at least 60 % of the ball pixels
# of "before". A pause of 3 s given to one frame drops most of the balls in
# flight through the pegs into the bins at once (some 40 of 65, too close to
# the middle to reach the outer bins): 37 to 41 % are left, in either build.
# The slow frames of a sanitized build on a busy machine leave 83 % or more.
balls_kept() {
  ((balls * 10 >= beforeBalls * 6)) ||
    fail "ball pixels went from $beforeBalls to $balls across $1: balls in flight fell through at once"
}

# counted_a_while LEFT TOP: some ten seconds of counting, so that the bars
# stand on a few dozen balls; then the screenshot "before", kept in before,
# beforeBars and beforeBalls for outer_shares_kept and balls_kept.
counted_a_while() {
  wait_bars "$1" "$2" || fail "no bars within 30 s"
  sleep 7
  shoot before "$1" "$2"
  before=("${shares[@]}") beforeBars=("${bars[@]}") beforeBalls=$balls
}

# shoot_after_frames NAME LEFT TOP: screenshots until the balls have moved
# between three pairs of them, so that at least three frames have been drawn
# since the first; the last one is NAME. A count of frames, not a time: a
# busy machine draws fewer of them a second, and every second counts more
# balls into the bars that outer_shares_kept compares.
shoot_after_frames() {
  local name=$1 left=$2 top=$3 seen=0 n changed
  shoot "$name-0" "$left" "$top" >/dev/null
  for ((n = 1; seen < 3; n++)); do
    ((n <= 100)) || fail "$name: the balls moved in only $seen of 100 screenshots"
    shoot "$name-$n" "$left" "$top" >/dev/null
    changed=$("$probe" balldiff "$work/$name-$((n - 1)).ppm" "$work/$name-$n.ppm" "$left" "$top" |
      awk '{print $2}')
    ((changed > 0)) && seen=$((seen + 1))
  done
  cp "$work/$name-$((n - 1)).ppm" "$work/$name.ppm"
  echo "   $name: pegs $pegs, ball pixels $balls, bars ${bars[*]} ($n screenshots)"
}

# still_moving SHOT LEFT TOP WHAT: a later screenshot shows the balls
# elsewhere than the one named SHOT: frames go on after WHAT. Screenshots are
# taken until one does (a busy machine draws fewer frames a second), for 20 s.
still_moving() {
  local changed n
  for ((n = 0; n < 100; n++)); do
    sleep 0.2
    shoot "$1-later" "$2" "$3"
    changed=$("$probe" balldiff "$work/$1.ppm" "$work/$1-later.ppm" "$2" "$3" | awk '{print $2}')
    ((changed > 0)) && return 0
  done
  fail "the picture stands still after $4"
}

# closed_by_button WINDOW: its close button ends the program with exit code 0.
closed_by_button() {
  step "the close button"
  mark_events
  "$probe" close "$1" || fail "could not send WM_DELETE_WINDOW"
  wait_exit 20
  ((status == 0)) || fail "exit code $status"
}

# "left top width height" of a window's drawing area on the screen.
geometry() {
  xwininfo -id "$1" | awk '/Absolute upper-left X/ {x = $NF} /Absolute upper-left Y/ {y = $NF}
    /^ *Width:/ {w = $NF} /^ *Height:/ {h = $NF} END {print x, y, w, h}'
}

# The fullscreen window is a topmost popup over the whole screen. Without a
# window manager the fullscreen state is not recorded on the window, but the
# topmost one (_NET_WM_STATE_ABOVE) is, and a framed window has neither.
is_fullscreen() {
  xprop -id "$1" _NET_WM_STATE 2>/dev/null | grep -qE '_NET_WM_STATE_(FULLSCREEN|ABOVE)'
}

# Screenshot of the whole screen, then what the view at (left, top) shows:
# sets pegs, balls, bars (seven heights) and shares (seven estimates).
shoot() {
  local name=$1 left=$2 top=$3
  import -window root -depth 8 "$work/$name.ppm" || fail "import failed"
  local out
  out=$("$probe" inspect "$work/$name.ppm" "$left" "$top") || fail "probe failed"
  pegs=$(awk '$1 == "pegs" {print $2}' <<<"$out")
  balls=$(awk '$1 == "balls" {print $2}' <<<"$out")
  read -r -a bars <<<"$(awk '$1 == "bars" {$1 = ""; print}' <<<"$out")"
  read -r -a shares <<<"$(awk '$1 == "shares" {$1 = ""; print}' <<<"$out")"
  echo "   $name: pegs $pegs, ball pixels $balls, bars ${bars[*]}"
}

bars_shown() {
  for h in "${bars[@]}"; do ((h >= 3)) || return 1; done
}

# Waits (taking screenshots) until all seven bars are up: a ball has been counted.
wait_bars() {
  local left=$1 top=$2 tries=${3:-60}
  for ((n = 0; n < tries; n++)); do
    shoot "bars$n" "$left" "$top" >/dev/null
    bars_shown && return 0
    sleep 0.5
  done
  return 1
}

# Screenshots until the view shows its pegs: a new window's first frames are drawn.
wait_drawn() {
  local name=$1 left=$2 top=$3 patience=$((SECONDS + 30)) # a deadline only
  while :; do
    shoot "$name" "$left" "$top" >/dev/null
    ((pegs > 5000 || SECONDS >= patience)) && break
    sleep 0.05
  done
  echo "   $name: pegs $pegs, ball pixels $balls, bars ${bars[*]}"
  ((pegs > 5000))
}

# The deadlines of the waits for an end or a window's going (wait_exit 20 and
# the like) only turn a hang into a failure: what works ends in a frame or two.
cpu_ticks() { awk '{print $14 + $15}' "/proc/$pid/stat"; }

# loop_waits: true once the program's first thread is seen blocked in poll()
# on two sources with no timeout, as WaitMessage waits for the X connection
# and the layer's wake-up pipe (Xlib's own waits watch one); false if not
# within 20 s (a loop that never waits). As a debugger sees it, in /proc.
loop_waits() {
  local n call
  for ((n = 0; n < 400; n++)); do
    read -r -a call <"/proc/$pid/syscall" 2>/dev/null
    # poll (7): fds, count, timeout -1; ppoll (271): a null timeout
    if [[ ${call[2]:-} == 0x2 ]] &&
      { [[ ${call[0]} == 7 && ${call[3]} == 0xffffffff* ]] || [[ ${call[0]} == 271 && ${call[3]} == 0x0 ]]; }; then
      return 0
    fi
    sleep 0.05
  done
  return 1
}
