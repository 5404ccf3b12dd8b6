#!/usr/bin/env bash
# Frame rate of the 32-bit Windows build (the reference) under Wine against
# the Linux build, on one virtual X screen, with the same ball counts; the
# 64-bit Windows build alongside:
#   framebench.sh [--frames N] [BALLS...]      (default: 0 40 500 balls)
# Builds all three (Linux in out/framebench-linux, Windows with build.sh),
# runs them one after the other on a private Xvfb, the Windows ones in a fresh
# Wine prefix that is removed afterwards, and prints fps and the ratios
# Windows / Linux.
set -uo pipefail
cd "$(dirname "$0")/../.."
root=$PWD
linux=$root/out/framebench-linux/tools/framebench/pegdrop-framebench
windows32=$root/out/windows/i686/pegdrop-framebench.exe
windows64=$root/out/windows/x86_64/pegdrop-framebench.exe

# Second stage, on the X server: both runs, one after the other.
if [[ "${1:-}" == --on-display ]]; then
    work=$2
    shift 2
    "$linux" "$@" >"$work/linux.txt" || exit 1
    wineboot -i >/dev/null 2>&1 && wineserver -w
    "$root/scripts/windows/wine-run.sh" "$windows32" "$@" >"$work/windows32.txt" &&
        "$root/scripts/windows/wine-run.sh" "$windows64" "$@" >"$work/windows64.txt"
    status=$?
    wineserver -k 2>/dev/null # Wine's desktop process goes before the X server does
    exit $status
fi

args=("$@")
cmake -S . -B out/framebench-linux -DCMAKE_BUILD_TYPE=Release -DPEGDROP_TESTS=OFF \
    -DPEGDROP_BENCH=OFF >/dev/null &&
    cmake --build out/framebench-linux -j"$(nproc)" --target pegdrop-framebench >/dev/null ||
    { echo "framebench.sh: Linux build failed" >&2; exit 1; }
scripts/windows/build.sh all >/dev/null || { echo "framebench.sh: Windows build failed" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/pegdrop-framebench.XXXXXX")
export WINEPREFIX=$work/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
export TMPDIR=$work/tmp # where Wine makes its server's socket folder
mkdir "$WINEPREFIX" "$TMPDIR"
trap 'wineserver -k 2>/dev/null; rm -rf "$work"' EXIT

tests/with-xvfb.sh 1024x768 "$0" --on-display "$work" "${args[@]}" ||
    { echo "framebench.sh: a run failed" >&2; cat "$work"/*.txt >&2; exit 1; }

echo "Linux (SDL2 layer, Mesa):"
sed '/^balls /d' "$work/linux.txt"
echo
echo "Windows i686 under Wine (Wine's opengl32 over the same Mesa, 32-bit):"
sed '/^balls /d' "$work/windows32.txt"
echo
echo "Windows x86_64 under Wine:"
sed '/^balls /d' "$work/windows64.txt"
echo
fps() { awk '/^balls /{print $2, $4}' "$1"; }
printf '%6s %10s %10s %7s %10s %7s\n' balls "Linux fps" "Win32 fps" ratio "Win64 fps" ratio
join <(fps "$work/linux.txt") <(fps "$work/windows32.txt") | join - <(fps "$work/windows64.txt") |
    awk '{printf "%6d %10.1f %10.1f %7.2f %10.1f %7.2f\n", $1, $2, $3, $3 / $2, $4, $4 / $2}'
