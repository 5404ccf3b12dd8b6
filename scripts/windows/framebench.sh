#!/usr/bin/env bash
# Frame rate of the 32-bit Windows build under Wine against the Linux build,
# on one virtual X screen, with the same ball counts:
#   framebench.sh [--frames N] [BALLS...]      (default: 0 40 500 balls)
# Builds both (Linux in out/framebench-linux, Windows with build.sh i686),
# runs them one after the other on a private Xvfb, the Windows one in a fresh
# Wine prefix that is removed afterwards, and prints fps for both and the
# ratio Windows / Linux.
set -uo pipefail
cd "$(dirname "$0")/../.."
root=$PWD
linux=$root/out/framebench-linux/tools/framebench/pegdrop-framebench
windows=$root/out/windows/i686/pegdrop-framebench.exe

# Second stage, on the X server: both runs, one after the other.
if [[ "${1:-}" == --on-display ]]; then
    work=$2
    shift 2
    "$linux" "$@" >"$work/linux.txt" || exit 1
    wineboot -i >/dev/null 2>&1 && wineserver -w
    "$root/scripts/windows/wine-run.sh" "$windows" "$@" >"$work/windows.txt"
    status=$?
    wineserver -k 2>/dev/null # Wine's desktop process goes before the X server does
    exit $status
fi

args=("$@")
cmake -S . -B out/framebench-linux -DCMAKE_BUILD_TYPE=Release -DPEGDROP_TESTS=OFF \
    -DPEGDROP_BENCH=OFF >/dev/null &&
    cmake --build out/framebench-linux -j"$(nproc)" --target pegdrop-framebench >/dev/null ||
    { echo "framebench.sh: Linux build failed" >&2; exit 1; }
scripts/windows/build.sh i686 >/dev/null || { echo "framebench.sh: Windows build failed" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/pegdrop-framebench.XXXXXX")
export WINEPREFIX=$work/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
mkdir "$WINEPREFIX"
trap 'wineserver -k 2>/dev/null; rm -rf "$work"' EXIT

tests/with-xvfb.sh 1024x768 "$0" --on-display "$work" "${args[@]}" ||
    { echo "framebench.sh: a run failed" >&2; cat "$work"/*.txt >&2; exit 1; }

echo "Linux (SDL2 layer, Mesa):"
sed '/^balls /d' "$work/linux.txt"
echo
echo "Windows i686 under Wine (Wine's opengl32 over the same Mesa):"
sed '/^balls /d' "$work/windows.txt"
echo
printf '%6s %12s %12s %8s\n' balls "Linux fps" "Windows fps" ratio
join <(awk '/^balls /{print $2, $4}' "$work/linux.txt") \
    <(awk '/^balls /{print $2, $4}' "$work/windows.txt") |
    awk '{printf "%6d %12.1f %12.1f %8.2f\n", $1, $2, $3, $3 / $2}'
