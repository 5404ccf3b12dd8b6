# What the packaging checks share (sourced): a named check that counts its
# result and says its time, a failure's line, and the ctest-style closing line.
# PEGDROP_CHECK_ONLY=REGEX runs only the checks whose names match (to try one).
passed=0
failed=0
check() {
  local name=$1 start=$EPOCHREALTIME
  shift
  [[ -z ${PEGDROP_CHECK_ONLY:-} || $name =~ $PEGDROP_CHECK_ONLY ]] || return 0
  echo "--- $name"
  if "$@"; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
    echo "FAILED: $name" >&2
  fi
  awk -v s="$start" -v e="$EPOCHREALTIME" 'BEGIN { printf "   (%.1f s)\n", e - s }'
}
closing_line() {
  local total=$((passed + failed))
  echo
  echo "$((total > 0 ? 100 * passed / total : 0))% tests passed, $failed tests failed out of $total"
}
fail() {
  echo "   $*" >&2
  return 1
}
