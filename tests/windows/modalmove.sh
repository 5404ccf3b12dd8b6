#!/usr/bin/env bash
# A keyboard move of the framed window (the system menu's Move), held for 3 s
# and ended with Return: the system's modal loop runs inside the program all
# that time and no frame is drawn; that time is no frame's time, so the balls
# in flight do not all fall through the pegs at once.
#   modalmove.sh PEGDROP.EXE PROBE.EXE     (on a 1024 x 768 X screen)
source "$(dirname "$0")/lib.sh"

start_in_fresh_prefix n
window=$(wait_window "$Title") || fail "no program window"
snapshot_until_bars "$window" counting
sleep 8 # some ten seconds of counting: the balls in flight are a small part of all
snapshot "$window" before
read_bars "$shots/e2e-$name-before.png"
before_px=("${bar_px[@]}") before_shares=("${bar_shares[@]}") before_balls=$balls
echo "bars before: ${before_px[*]} pixels, shares ${before_shares[*]}"

step "moving for 3 s"
started=$(probe move)
expect_field "$started" posted 1
sleep 1
# Inside the move loop no frame runs: the picture stands still.
a=$shots/e2e-$name-held-a.png b=$shots/e2e-$name-held-b.png
import -window "$window" "$a" && sleep 0.5 && import -window "$window" "$b" ||
  fail "no screenshot while moving"
changed=$(compare -metric AE "$a" "$b" null: 2>&1) || true
[[ "$changed" == 0 ]] || fail "frames still drawn during the move ($changed pixels changed)"
sleep 1.5
# Still inside it at the end: not one frame in all that time.
c=$shots/e2e-$name-held-c.png
import -window "$window" "$c" || fail "no screenshot while moving"
changed=$(compare -metric AE "$a" "$c" null: 2>&1) || true
[[ "$changed" == 0 ]] || fail "the move ended early, or frames ran during it ($changed pixels changed)"
tap "$window" Return || fail "cannot focus window $window"

step "after the move"
# Three frames drawn (the picture changed three times), not a time: a busy
# machine draws fewer frames a second, and each second counts more balls.
a=$c
for ((seen = 0, n = 0; seen < 3; n++)); do
  ((n < 100)) || fail "the picture changed only $seen times in 100 screenshots after the move"
  import -window "$window" "$b" || fail "no screenshot after the move"
  changed=$(compare -metric AE "$a" "$b" null: 2>&1) || true
  [[ "$changed" == 0 ]] || seen=$((seen + 1))
  cp "$b" "$a"
done
snapshot "$window" after
read_bars "$shots/e2e-$name-after.png"
echo "bars after:  ${bar_px[*]} pixels, shares ${bar_shares[*]}"
[[ $balls -gt 20 ]] || fail "no balls in flight after the move"
# Had the first frame after the move been given its 3 s, most balls in flight
# would have fallen through the pegs at once, leaving some 40 % of the ball
# pixels (60 % must be left; see balls_kept in tests/e2e/lib.sh); given 20 s,
# they would also have flown into the outer bins.
((balls * 10 >= before_balls * 6)) ||
  fail "green ball pixels went from $before_balls to $balls across the move: balls in flight fell through at once"
# One pixel of bar is 0.0107 of share, the finest a screenshot tells; the balls
# counted in the frames around the move may move the outer bars by one.
for i in 0 6; do
  d=$((bar_px[i] - before_px[i]))
  ((d <= 1 && d >= -1)) ||
    fail "bin $i's share went from ${before_shares[i]} to ${bar_shares[i]} across the move"
done
import -window "$window" "$a" && sleep 0.5 && import -window "$window" "$b" ||
  fail "no screenshot after the move"
changed=$(compare -metric AE "$a" "$b" null: 2>&1) || true
[[ "$changed" != 0 ]] || fail "the picture stands still after the move"

step "one tap of Escape"
expect_quit_after_tap "$window"
