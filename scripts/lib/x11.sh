# Finding and driving the program's windows through the X server, for the
# scripts and the end-to-end tests (sourced). On the private X servers no
# window manager runs: top-level windows are the root's children, and the
# focus goes where it is set.

# The title of the program's window, as shell/programsettings.cpp writes it.
Title=$(sed -n 's/^const char WindowTitle\[\] = "\(.*\)";$/\1/p' \
  "$(dirname "${BASH_SOURCE[0]}")/../../shell/programsettings.cpp")
readonly Title

# find_window NAME [SECONDS [PID]]: the id of a viewable top-level window
# named exactly NAME, once there is one; waits up to SECONDS (default 10), and
# gives up sooner when process PID has ended.
find_window() {
  local name=$1 tries=$((${2:-10} * 10)) watched=${3:-} id n
  for ((n = 0; n < tries; n++)); do
    for id in $(xwininfo -root -children 2>/dev/null | grep -F "\"$name\": " | awk '{print $1}'); do
      if xwininfo -id "$id" 2>/dev/null | grep -q 'Map State: IsViewable'; then
        echo "$id"
        return 0
      fi
    done
    [[ -z "$watched" ]] || kill -0 "$watched" 2>/dev/null || return 1
    sleep 0.1
  done
  return 1
}

# tap WINDOW KEY: one tap of a key, pressed and released back to back (as
# remote desktops, on-screen keyboards and fast fingers send it), through the
# server's test extension to WINDOW once it has the focus, as a real
# keyboard's would go: an event sent straight to a window goes unheard by SDL
# in a window made after a refused mode switch.
tap() {
  local window=$1 key=$2 focus
  xdotool windowfocus "$window" 2>/dev/null || return 1
  local patience=$((SECONDS + 10)) # a deadline only: the focus comes in a round trip
  while ((SECONDS < patience)); do
    focus=$(xdotool getwindowfocus 2>/dev/null) || focus=0
    ((focus == window)) && break
    sleep 0.05
  done
  xdotool key "$key"
}
