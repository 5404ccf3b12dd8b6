#!/usr/bin/env bash
# Many taps of F1 in a row under Wine (fullscreen and framed in turn, on a
# screen of 800 x 600): what the program holds at 0, 50, 100 and 200 toggles
# (or the given counts), from the Windows side (kernel handles, GDI and USER
# objects, threads) and from the Linux side (resident memory, threads and file
# descriptors of its Wine process), and whether it stays flat. Run by hand,
# not by the test suite (some 200 rebuilds of the window take minutes):
#   tests/with-xvfb.sh 800x600 tests/windows/toggles.sh PEGDROP.EXE PROBE.EXE COUNTS.EXE [N...]
source "$(dirname "$0")/lib.sh"

counts_exe=$3
targets=("${@:4}")
((${#targets[@]})) || targets=(0 50 100 200)

# The Linux process that runs pegdrop.exe in this prefix.
host_pid() {
  local p
  for p in $(pgrep -u "$(id -u)" -f 'pegdrop\.exe'); do
    tr '\0' '\n' <"/proc/$p/environ" 2>/dev/null | grep -qx "WINEPREFIX=$WINEPREFIX" &&
      { echo "$p"; return 0; }
  done
  return 1
}

sample() {
  local counts pid rss threads fds
  counts=$(wine "$counts_exe" pegdrop.exe 2>/dev/null | tr -d '\r')
  [[ $(field "$counts" found) == 1 ]] || fail "no pegdrop.exe process seen from Windows"
  pid=$(host_pid) || fail "no Linux process for pegdrop.exe"
  rss=$(awk '/^VmRSS:/ {printf "%.1f", $2 / 1024}' "/proc/$pid/status")
  threads=$(awk '/^Threads:/ {print $2}' "/proc/$pid/status")
  fds=$(find "/proc/$pid/fd" -mindepth 1 | wc -l)
  row="$1 $(field "$counts" handles) $(field "$counts" gdi) $(field "$counts" user) \
$(field "$counts" threads) $(awk -v k="$(field "$counts" workingset_kb)" 'BEGIN {printf "%.1f", k / 1024}') \
$rss $threads $fds"
  rows+=("$row")
  read -r -a f <<<"$row"
  printf '| %s | %s | %s | %s | %s | %s | %s | %s | %s |\n' "${f[@]}"
}

start_in_fresh_prefix n
window=$(wait_window "$Title") || fail "no program window"
sleep 3
rows=()
echo "| toggles | handles | GDI objects | USER objects | threads | working set MB | host resident MB | host threads | host fds |"
echo "|---|---|---|---|---|---|---|---|---|"
done_toggles=0
for target in "${targets[@]}"; do
  while ((done_toggles < target)); do
    window=$(toggled_window "$window" 10) || fail "toggle $((done_toggles + 1)) gave no new window"
    done_toggles=$((done_toggles + 1))
  done
  sleep 2 # a few frames in the new window
  sample "$done_toggles"
done

tap "$window" Escape
expect_exit 0 5

# Flat: handles, objects and threads as at the first count, memory within 2 MB.
read -r -a first <<<"${rows[0]}"
read -r -a last <<<"${rows[-1]}"
for i in 1 2 3 4 7 8; do
  ((last[i] <= first[i])) || fail "column $i went from ${first[i]} to ${last[i]}"
done
awk -v a="${first[6]}" -v b="${last[6]}" 'BEGIN {exit !(b - a < 2)}' ||
  fail "host memory went from ${first[6]} to ${last[6]} MB"
echo "PASS"
