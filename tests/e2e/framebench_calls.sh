#!/usr/bin/env bash
# The frame benchmark's floor makes the same OpenGL calls per frame as the
# program, call for call and value for value: both run under a counting shim
# (every GL and GLU call hashed between two buffer swaps) and each round's
# frames must hash alike on both sides, at every load.
#   framebench_calls.sh FRAMEBENCH GLCALLCOUNT.so      (on an X display)
set -euo pipefail
framebench=$1
shim=$2
work=$(mktemp -d "${TMPDIR:-/tmp}/pegdrop-calls.XXXXXX")
trap 'rm -rf "$work"' EXIT

# Loads 0 and 40 spread over the board, and the pool after a second of the
# program's own loop.
GLCALLCOUNT_OUT=$work/calls.txt LD_PRELOAD=$shim \
  "$framebench" --frames 3 --repeats 2 --settle 1 0 40 >"$work/out.txt"
loads=3
repeats=2

# Each context is one round. The first round prepares the loads; after it the
# rounds come in pairs, the program's and the floor's, in either order. A
# round's first frame also carries its set-up (where the program's window sets
# its view once more on its first size message); the frames after it are what
# is compared.
awk -v rounds=$((2 * loads * repeats)) '
  /^context/ { ++round; first = 1; next }
  round < 2 { next }
  first { first = 0; next }
  {
    key = $2 " " $3
    if (!(round in frame)) {
      frame[round] = key
    } else if (frame[round] != key) {
      printf "round %d: its frames differ (%s, then %s)\n", round, frame[round], key
      bad = 1
    }
  }
  END {
    if (round - 1 != rounds) {
      printf "%d rounds after the preparation, %d expected\n", round - 1, rounds
      exit 1
    }
    for (r = 2; r <= round; r += 2) {
      split(frame[r], a, " ")
      split(frame[r + 1], b, " ")
      if (a[1] == 0 || frame[r] != frame[r + 1]) {
        printf "rounds %d and %d: %s calls against %s calls\n", r, r + 1, frame[r], frame[r + 1]
        bad = 1
      } else {
        printf "rounds %d and %d: %d calls per frame on both sides, hash %s\n", r, r + 1, a[1], a[2]
      }
    }
    exit bad
  }' "$work/calls.txt"
