#!/usr/bin/env bash
# Runs one Windows program under Wine, quietly, and passes its exit code on:
#   WINEPREFIX=DIR wine-run.sh PROGRAM.exe [ARGS...]
# The prefix must exist already (scripts/windows/test.sh makes one for a test
# run and removes it afterwards); this never falls back to the user's own.
# Carriage returns are taken out of the program's standard output, which the
# C runtime writes in text mode, so that tools reading it (ctest's listing of
# GoogleTest cases) see plain lines.
set -uo pipefail
if [[ -z "${WINEPREFIX:-}" || ! -f "$WINEPREFIX/system.reg" ]]; then
  echo "wine-run.sh: WINEPREFIX must name an initialised Wine prefix" >&2
  exit 1
fi
source "$(dirname "$0")/../lib/wine.sh"
wine "$@" | tr -d '\r'
