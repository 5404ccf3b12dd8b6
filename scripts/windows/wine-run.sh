#!/usr/bin/env bash
# Runs one Windows program under Wine, quietly, and passes its exit code on:
#   wine-run.sh PROGRAM.exe [ARGS...]
# Uses the caller's WINEPREFIX; without one it makes a throw-away prefix for
# this call alone and removes it afterwards. Carriage returns are taken out of
# the program's standard output, which the C runtime writes in text mode, so
# that tools reading it (ctest's test discovery) see plain lines.
set -uo pipefail
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="

own_prefix=""
if [[ -z "${WINEPREFIX:-}" ]]; then
  own_prefix=$(mktemp -d "${TMPDIR:-/tmp}/pegdrop-wine.XXXXXX")
  export WINEPREFIX=$own_prefix
  trap 'wineserver -k 2>/dev/null; wineserver -w 2>/dev/null; rm -rf "$own_prefix"' EXIT
  wineboot -i >/dev/null 2>&1
  wineserver -w
fi

wine "$@" | tr -d '\r'
