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
# Wine's own process now and then dies of SIGSEGV as a program ends on a busy
# machine, after the program has done its work and printed its result (three
# times in some thousand runs of the simulation suite). A crash of the program
# itself is not that: Wine catches it, prints "Unhandled page fault" and its
# debugger's dump, and the run ends with status 5. Under the same load Wine
# also now and then fails to start the program at all ("Application could not
# be started ... ShellExecuteEx failed"): nothing of the program has run. A run
# that ended either way is made once more, and says so.
errors=$(mktemp)
trap 'rm -f "$errors"' EXIT
for attempt in 1 2; do
  wine "$@" 2> >(tee "$errors" >&2) | tr -d '\r'
  status=${PIPESTATUS[0]}
  wait # for tee, so that the check below reads all that Wine said
  if [[ $attempt -eq 2 ]]; then
    exit "$status"
  elif [[ $status -eq 139 ]]; then
    echo "wine-run.sh: Wine itself ended by SIGSEGV; running $1 once more" >&2
  elif [[ $status -ne 0 ]] && grep -q '^ShellExecuteEx failed' "$errors"; then
    echo "wine-run.sh: Wine could not start $1; trying once more" >&2
  else
    exit "$status"
  fi
done
