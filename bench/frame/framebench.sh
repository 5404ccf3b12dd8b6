#!/usr/bin/env bash
# Frame rates of the Linux build and of both Windows builds under Wine, each
# against its own floor (the same GL calls with nothing of ours behind them),
# on one virtual X screen, at the same loads:
#   bench/frame/framebench.sh [--frames N] [--repeats R] [BALLS...]   (default: 60 frames,
#                                                          5 repeats, 0 40 500)
# Builds all three in Release (out/framebench/linux, i686, x86_64), lets the
# Linux build's own frame loop settle from an empty board and keeps that pool
# as the "steady" load for all three, then runs the builds in turns, R rounds
# of one run each (the build order and which side goes first change from round
# to round), the Windows ones in a fresh Wine prefix that is removed afterwards.
# Prints each build's medians over the rounds and the ratios between builds.
set -uo pipefail
cd "$(dirname "$0")/../.." || exit 1
root=$PWD
out=$root/out/framebench
builds=(linux i686 x86_64)
declare -A programs=(
  [linux]=$out/linux/bench/frame/pegdrop-framebench
  [i686]=$out/i686/bench/frame/pegdrop-framebench.exe
  [x86_64]=$out/x86_64/bench/frame/pegdrop-framebench.exe
)

# Second stage, on the X server: the settling, then the rounds.
if [[ "${1:-}" == --on-display ]]; then
  work=$2 repeats=$3
  shift 3
  "${programs[linux]}" --repeats 1 --frames 1 --settle 20 --steady-out "$work/steady.pool" 0 \
    >"$work/settle.txt" || exit 1
  wineboot -i >/dev/null 2>&1 && wineserver -w
  winpool=$(winepath -w "$work/steady.pool" 2>/dev/null)
  for ((r = 0; r < repeats; ++r)); do
    order=("${builds[@]:r%3}" "${builds[@]:0:r%3}")
    first=()
    ((r % 2)) && first=(--floor-first)
    for build in "${order[@]}"; do
      if [[ $build == linux ]]; then
        "${programs[linux]}" --repeats 1 --settle 0 --steady-in "$work/steady.pool" "${first[@]}" \
          "$@" >"$work/$build.$r.txt"
      else
        "$root/scripts/windows/wine-run.sh" "${programs[$build]}" --repeats 1 --settle 0 \
          --steady-in "$winpool" "${first[@]}" "$@" >"$work/$build.$r.txt"
      fi || { wineserver -k 2>/dev/null; exit 1; }
    done
  done
  wineserver -k 2>/dev/null # Wine's desktop process goes before the X server does
  exit 0
fi

frames=60 repeats=5
args=()
while (($#)); do
  case $1 in
    --frames) frames=$2; shift 2 ;;
    --repeats) repeats=$2; shift 2 ;;
    *) args+=("$1"); shift ;;
  esac
done
((${#args[@]})) || args=(0 40 500)

jobs=$(($(nproc) < 6 ? $(nproc) : 6))
configure() {
  local dir=$1
  shift
  cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=Release -DPEGDROP_TESTS=OFF -DPEGDROP_BENCH=OFF "$@" \
    >/dev/null && cmake --build "$dir" -j"$jobs" --target pegdrop-framebench >/dev/null
}
configure "$out/linux" || { echo "framebench.sh: Linux build failed" >&2; exit 1; }
for target in i686 x86_64; do
  configure "$out/$target" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-$target.cmake" ||
    { echo "framebench.sh: $target build failed" >&2; exit 1; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/pegdrop-framebench.XXXXXX")
source scripts/lib/wine.sh
use_wine_prefix "$work"
trap 'wineserver -k 2>/dev/null; rm -rf "$work"' EXIT

tests/with-xvfb.sh 1024x768 "$0" --on-display "$work" "$repeats" --frames "$frames" "${args[@]}" ||
  { echo "framebench.sh: a run failed" >&2; cat "$work"/*.txt >&2; exit 1; }

grep -h '^renderer' "$work/linux.0.txt"
grep -h '^steady:' "$work/settle.txt"
echo "$repeats rounds of one run per build, $frames frames per side and load in each run"
echo
# One line per build, load and round: build load balls fps floor ratio.
for build in "${builds[@]}"; do
  awk -v build="$build" '/^load [^ ]+ balls /{print build, $2, $4, $6, $8, $10}' "$work/$build".*.txt
done | awk '
  function median(list,   n, v, i, j, t) {
    n = split(list, v, " ")
    for (i = 2; i <= n; ++i) for (j = i; j > 1 && v[j - 1] + 0 > v[j] + 0; --j) {
      t = v[j]; v[j] = v[j - 1]; v[j - 1] = t
    }
    return n % 2 ? v[(n + 1) / 2] : (v[n / 2] + v[n / 2 + 1]) / 2
  }
  function lowest(list,   n, v, i, m) {
    n = split(list, v, " "); m = v[1]
    for (i = 2; i <= n; ++i) if (v[i] + 0 < m + 0) m = v[i]
    return m
  }
  function highest(list,   n, v, i, m) {
    n = split(list, v, " "); m = v[1]
    for (i = 2; i <= n; ++i) if (v[i] + 0 > m + 0) m = v[i]
    return m
  }
  {
    key = $1 SUBSEP $2
    if (!(key in fps)) { loads[$1] = loads[$1] " " $2; balls[$2] = $3 }
    fps[key] = fps[key] " " $4; floor[key] = floor[key] " " $5; ratio[key] = ratio[key] " " $6
  }
  END {
    split("linux i686 x86_64", names, " ")
    label["linux"] = "Linux (our layer over SDL2)"
    label["i686"] = "Win32 under Wine"
    label["x86_64"] = "Win64 under Wine"
    printf "%-28s %-7s %6s %9s %9s %7s %11s\n", "build", "load", "balls", "fps", "floor", "ratio", "min-max"
    n = split(loads["linux"], order, " ")
    for (b = 1; b <= 3; ++b) for (l = 1; l <= n; ++l) {
      key = names[b] SUBSEP order[l]
      med[key] = median(fps[key]); medFloor[key] = median(floor[key])
      printf "%-28s %-7s %6d %9.1f %9.1f %7.2f %5.2f-%.2f\n", label[names[b]], order[l], balls[order[l]],
        med[key], medFloor[key], median(ratio[key]), lowest(ratio[key]), highest(ratio[key])
    }
    print ""
    printf "%-7s %11s %11s %11s %11s\n", "load", "Win32/Linux", "floors", "Win64/Linux", "floors"
    for (l = 1; l <= n; ++l) {
      lin = "linux" SUBSEP order[l]; w32 = "i686" SUBSEP order[l]; w64 = "x86_64" SUBSEP order[l]
      printf "%-7s %11.2f %11.2f %11.2f %11.2f\n", order[l], med[w32] / med[lin],
        medFloor[w32] / medFloor[lin], med[w64] / med[lin], medFloor[w64] / medFloor[lin]
    }
  }'
