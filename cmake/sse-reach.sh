#!/usr/bin/env bash
# Fails when a linked 32-bit x86 executable runs x87 arithmetic anywhere in
# the simulation: every function reachable by direct calls and jumps from the
# ball pass and the emission (stepBalls, emitBall, updateSimulation) and from
# the draws of the drop positions, the helpers of the static runtime included
# (a libm square root is x87 code).
# drawBall is the host's drawing hook, not the simulation: the walk stops
# there. A call through a pointer is listed, since its target cannot be read
# from the code; a call into a DLL is a call through its import pointer.
#   sse-reach.sh [--remove] OBJDUMP EXE      (--remove: an EXE that fails is deleted)
set -uo pipefail
remove=0
[[ ${1:-} == --remove ]] && { remove=1; shift; }
objdump=$1
exe=$2

listing=$("$objdump" -d --no-show-raw-insn "$exe") || { echo "sse-reach.sh: cannot read $exe" >&2; exit 1; }
report=$(awk -F'\t' '
  # "00401000 <_stepBalls>:" opens a function; calls and jumps name their
  # target as "call 401a20 <_sqrt>" (a jump inside a function as <f+0x1c>).
  /^[0-9a-f]+ <.*>:$/ {
    name = $0; sub(/^[0-9a-f]+ </, "", name); sub(/>:$/, "", name)
    funcs[name] = 1
    next
  }
  NF >= 2 && name != "" {
    split($2, word, " ")
    op = word[1]
    if (op ~ /^f(i?(add|sub|subr|mul|div|divr)|sqrt|abs|chs|prem1?|rndint|scale|sin|cos|sincos|ptan|patan|2xm1|yl2x|yl2xp1|xtract|u?comi?|icom|tst|xam)[slt]?p?p?$/)
      x87[name] = x87[name] " " op
    if (op ~ /^(call|jmp|j[a-z]+)$/ && match($2, /<[^>+]+(\+0x[0-9a-f]+)?>/)) {
      target = substr($2, RSTART + 1, RLENGTH - 2); sub(/\+0x[0-9a-f]+$/, "", target)
      if (target != name) edges[name] = edges[name] " " target
    } else if (op == "call" && $2 ~ /\*/) {
      via = $2; sub(/^call[ ]+/, "", via)
      indirect[name] = indirect[name] " " via
    }
  }
  END {
    # The C++ names as the linker has them (a leading _ on 32-bit Windows);
    # the draws that placementDraw may point to are walked too.
    head = 0; tail = 0
    for (f in funcs)
      if (f ~ /^_?_Z(9stepBallsv|8emitBallv|16updateSimulationj|11libraryDrawv|10commonDrawv|N12_GLOBAL__N_110queuedDrawEv)$/) {
        queue[tail++] = f; seen[f] = 1
      }
    if (tail == 0) { print "error no simulation function (stepBalls) found: not linked, or stripped"; exit }
    while (head < tail) {
      f = queue[head++]
      print "reached " f
      if (f in x87) print "x87 " f ":" x87[f]
      if (f in indirect) print "indirect " f ":" indirect[f]
      m = split(edges[f], next_, " ")
      for (i = 1; i <= m; i++) {
        t = next_[i]
        if (t in seen || t ~ /^_?_Z8drawBall/) continue
        seen[t] = 1; queue[tail++] = t
      }
    }
  }' <<<"$listing")

if grep -q '^error ' <<<"$report"; then
  echo "sse-reach.sh: $exe: $(sed -n 's/^error //p' <<<"$report")" >&2
  ((remove)) && rm -f "$exe"
  exit 1
fi
reached=$(grep -c '^reached ' <<<"$report")
echo "sse-reach.sh: $(basename "$exe"): $reached functions reached from the ball pass and the emission"
echo "  $(grep -o ' \*' <<<"$report" | wc -l) calls through pointers (imports, thread keys, the draw source) not followed"
if grep -q '^x87 ' <<<"$report"; then
  echo "sse-reach.sh: $exe runs x87 arithmetic in the simulation (a libm helper linked in?):" >&2
  grep '^x87 ' <<<"$report" | sed 's/^x87 /  /' >&2
  ((remove)) && rm -f "$exe"
  exit 1
fi
exit 0
