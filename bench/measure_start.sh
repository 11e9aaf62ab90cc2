#!/usr/bin/env bash
# Start-up against its anchors: exec to the first mapped window (the chooser), polled every
# millisecond by first_map, of the player, of a bare Qt window of the same size and of that window
# with the chooser's controls (bare_qt_window --controls), in turn, on an X server of its own
# (Xvfb -displayfd) with openbox. Prints each run, the medians (time, RSS and shared objects at
# the first map) and the medians of the ratios run by run; then farm-bench on the player against
# the bare window, in pairs (the whole first_map run, the kill of the program included).
# Usage: bench/measure_start.sh [BUILD_DIR] [RUNS] [CPUS]   (default build, 21, 2,3; CPUS a
# comma-separated list, as taskset and farm-bench take it)
# $TONVARO_START_PROGRAM names another tonvaro to measure (another build of it), with
# BUILD_DIR's first_map and bare window.
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath "${1:-build}")
pairs=${2:-21}
cpus=${3:-2,3}
cmake --build "$build" --target first_map bare_qt_window tonvaro tonvaro-sound >/dev/null
program=$(realpath "${TONVARO_START_PROGRAM:-$build/bin/tonvaro}")
work=$(mktemp -d)
display_pid= wm_pid=
cleanup() {
  [ -z "$wm_pid" ] || kill "$wm_pid" 2>/dev/null || true
  [ -z "$display_pid" ] || kill "$display_pid" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
source scripts/private_display.sh
start_private_display -screen 0 1280x1024x24
openbox >/dev/null 2>&1 &
wm_pid=$!
sleep 0.5
# The player starts in an empty folder (the chooser on its hint), without a sound device.
export SDL_AUDIODRIVER=dummy
cd "$work"
pin=(taskset -c "$cpus")
first_map=$build/bin/first_map
for _ in 1 2; do  # warm-up: the page cache and fontconfig's cache
  "${pin[@]}" "$first_map" "$program" >/dev/null
  "${pin[@]}" "$first_map" "$build/bin/bare_qt_window" >/dev/null
done
for _ in $(seq "$pairs"); do
  player=$("${pin[@]}" "$first_map" "$program")
  bare=$("${pin[@]}" "$first_map" "$build/bin/bare_qt_window")
  controls=$("${pin[@]}" "$first_map" "$build/bin/bare_qt_window" --controls)
  echo "$player | $bare | $controls"
done | tee runs
median() { sort -g | awk '{ v[NR] = $1 } END { print NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
column() { awk -v c="$1" '{ print $c }' runs | median; }
ratio() { awk -v a="$1" -v b="$2" '{ print $a / $b }' runs | median; }
printf 'median of %s runs each, ms MB objects at the first map:\n' "$pairs"
printf '  tonvaro                  %6s %6s %4s\n' "$(column 2)" "$(column 4)" "$(column 6)"
printf '  bare Qt window           %6s %6s %4s\n' "$(column 9)" "$(column 11)" "$(column 13)"
printf '  the same with controls   %6s %6s %4s\n' "$(column 16)" "$(column 18)" "$(column 20)"
printf 'median of the ratios run by run: tonvaro / bare %.2f, controls / bare %.2f, tonvaro / controls %.2f\n' \
  "$(ratio 2 9)" "$(ratio 16 9)" "$(ratio 2 16)"
if command -v farm-bench >/dev/null; then
  farm-bench -n "$pairs" --pin "$cpus" --vs "$first_map $build/bin/bare_qt_window" -- \
    "$first_map" "$program"
fi
