# Steps shared by the end-to-end scripts: start the program, find its windows,
# answer its boxes, press its keys, read screenshots. Sourced by each script,
# which runs on a private X server of its own (tests/with-xvfb.sh) and is given
# the program and the probe as its two arguments.
set -uo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/lib/x11.sh"

program=$1
probe=$2
readonly Title="Pegdrop - by Varonek - https://example.org/pegdrop"

work=$(mktemp -d)
pid=""
watcher=""
cleanup() {
  for p in "$pid" "$watcher"; do
    if [[ -n "$p" ]] && kill -0 "$p" 2>/dev/null; then
      kill "$p" 2>/dev/null
      wait "$p" 2>/dev/null
    fi
  done
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  if [[ -s "$work/windows.log" ]]; then
    echo "top-level windows created and destroyed:" >&2
    sed 's/^/   /' "$work/windows.log" >&2
  fi
  exit 1
}
step() { echo "-- $*"; }

# The program, with a log of the top-level windows created and destroyed from
# then on (the only safe way to tell a rebuilt window from the old one).
start_program() {
  "$probe" watch >"$work/windows.log" &
  watcher=$!
  for _ in {1..50}; do
    grep -q watching "$work/windows.log" 2>/dev/null && break
    sleep 0.1
  done
  "$program" &
  pid=$!
  mark=0
}

# Later waits look at window events from this moment on.
mark_events() { mark=$(wc -l <"$work/windows.log"); }

wait_destroyed() {
  local id=$1 tries=$((${2:-5} * 20))
  for ((i = 0; i < tries; i++)); do
    tail -n +$((mark + 1)) "$work/windows.log" | grep -qx "destroyed $id" && return 0
    sleep 0.05
  done
  return 1
}

# wait_window NAME [SECONDS]: the program's window of this name, once it is there.
wait_window() { find_window "$1" "${2:-10}" "$pid"; }

# wait_new_window NAME [SECONDS]: as wait_window, but only a window created
# since the last mark_events (X window ids are used again, so an id alone does
# not tell the new window from an old one).
wait_new_window() {
  local id tries=$((${2:-10} * 10))
  for ((n = 0; n < tries; n++)); do
    id=$(find_window "$1" 1 "$pid") || return 1
    tail -n +$((mark + 1)) "$work/windows.log" | grep -qx "created $id" && {
      echo "$id"
      return 0
    }
    sleep 0.1
  done
  return 1
}

# A message box answered through the X server: Return takes Yes/OK, Escape No/OK.
answer_box() {
  local caption=$1 key=$2 box
  box=$(wait_window "$caption" 10) || fail "no \"$caption\" box"
  mark_events
  tap "$box" "$key"
  wait_destroyed "$box" 5 || fail "the \"$caption\" box stayed after $key"
}

# After one tap of F1 on OLD: the window that replaced it; it must still be
# there a second later (one tap, one rebuild). Prints its id.
tapped_toggle() {
  local old=$1 new
  mark_events
  tap "$old" F1 || fail "cannot focus window $old"
  wait_destroyed "$old" 2 || fail "one tap of F1 left window $old in place"
  new=$(wait_window "$Title" 10) || fail "no window after F1"
  mark_events
  wait_destroyed "$new" 1 && fail "one tap of F1 rebuilt the window more than once"
  echo "$new"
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
  local name=$1 left=$2 top=$3
  for ((n = 0; n < 40; n++)); do
    shoot "$name" "$left" "$top" >/dev/null
    ((pegs > 5000)) && break
    sleep 0.05
  done
  echo "   $name: pegs $pegs, ball pixels $balls, bars ${bars[*]}"
  ((pegs > 5000))
}

cpu_ticks() { awk '{print $14 + $15}' "/proc/$pid/stat"; }

# Waits for the program to end within the given seconds; sets status to its exit code.
wait_exit() {
  local tries=$((${1:-1} * 20))
  for ((i = 0; i < tries; i++)); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.05
  done
  kill -0 "$pid" 2>/dev/null && fail "the program still runs ${1:-1} s later"
  wait "$pid"
  status=$?
  pid=""
}
