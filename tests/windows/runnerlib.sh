# What the checks of pegdrop-sim.exe under Wine share (sourced by
# runnerjobs.sh and runnerwrites.sh): Wine's environment, a work folder of the
# run's own that goes with it, and the ok/FAIL lines with their count.
#   source runnerlib.sh NAME     (the work folder's name)
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/lib/wine.sh"
work=$(mktemp -d "${TMPDIR:-/tmp}/pegdrop-$1.XXXXXX")
trap 'rm -rf "$work"' EXIT
passed=0
failed=0
expect() { # NAME CONDITION-STATUS DETAIL
  if [[ $2 -eq 0 ]]; then
    echo "ok    $1"
    passed=$((passed + 1))
  else
    echo "FAIL  $1: $3"
    failed=$((failed + 1))
  fi
}
# The closing count; the script's status.
finish() {
  echo "$passed passed, $failed failed"
  [[ $failed -eq 0 ]]
}
