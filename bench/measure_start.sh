#!/usr/bin/env bash
# Start-up against its anchors: exec to the first mapped window (the chooser), polled every
# millisecond by first_map, and exec to the first paint into it (first_map --paint: the window no
# longer black), of the player, of a bare Qt window of the same size and of that window with the
# chooser's controls (bare_qt_window --controls), in turn, on an X server of its own
# (Xvfb -displayfd) with openbox. Prints each run, the medians (time to the map, RSS and shared
# objects at the map, time to the first paint) and the medians of the ratios run by run; then
# farm-bench on the player against the bare window, in pairs (the whole first_map run, the
# first paint and the kill of the program included).
# Usage: bench/measure_start.sh [BUILD_DIR] [RUNS] [CPUS]   (default build, 21, 2,3; CPUS a
# comma-separated list, as taskset and farm-bench take it)
# $TONVARO_START_PROGRAM names another tonvaro to measure (another build of it), with
# BUILD_DIR's first_map and bare window; $TONVARO_START_BEFORE a second one (an older build),
# measured in the same turns, as "before".
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath "${1:-build}")
pairs=${2:-21}
cpus=${3:-2,3}
cmake --build "$build" --target first_map bare_qt_window tonvaro tonvaro-sound >/dev/null
program=$(realpath "${TONVARO_START_PROGRAM:-$build/bin/tonvaro}")
before=${TONVARO_START_BEFORE:+$(realpath "$TONVARO_START_BEFORE")}
work=$(mktemp -d)
source bench/program_on_xvfb.sh
trap 'stop_display; wait 2>/dev/null || true; rm -rf "$work"' EXIT
start_display
# The player starts in an empty folder (the chooser on its hint), without a sound device.
export SDL_AUDIODRIVER=dummy
cd "$work"
pin=(taskset -c "$cpus")
first_map=$build/bin/first_map
bare=$build/bin/bare_qt_window
for _ in 1 2; do  # warm-up: the page cache and fontconfig's cache
  "${pin[@]}" "$first_map" "$program" >/dev/null
  "${pin[@]}" "$first_map" "$bare" >/dev/null
done
# One line a turn: player | bare window | window with controls [| before]; each part
# "first-map-ms T rss-mb M libraries L first-paint-ms P".
for _ in $(seq "$pairs"); do
  line="$("${pin[@]}" "$first_map" --paint "$program")"
  line+=" | $("${pin[@]}" "$first_map" --paint "$bare")"
  line+=" | $("${pin[@]}" "$first_map" --paint "$bare" --controls)"
  [ -z "$before" ] || line+=" | $("${pin[@]}" "$first_map" --paint "$before")"
  echo "$line"
done | tee runs
median() { sort -g | awk '{ v[NR] = $1 } END { print NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
# field F (2 map, 4 RSS, 6 objects, 8 paint) of part P (1 player, 2 bare, 3 controls, 4 before)
field() { echo $(((${2} - 1) * 9 + ${1})); }
column() { awk -v c="$(field "$1" "$2")" '{ print $c }' runs | median; }
ratio() { awk -v a="$(field "$1" "$2")" -v b="$(field "$1" "$3")" '{ print $a / $b }' runs | median; }
row() { printf '  %-24s %6s %6s %4s %6s\n' "$1" "$(column 2 "$2")" "$(column 4 "$2")" "$(column 6 "$2")" "$(column 8 "$2")"; }
printf 'median of %s runs each: ms to the map, MB and objects at the map, ms to the first paint\n' "$pairs"
row tonvaro 1
row 'bare Qt window' 2
row 'the same with controls' 3
[ -z "$before" ] || row before 4
for what in 'map 2' 'first paint 8'; do
  f=${what##* }
  printf 'median of the ratios run by run, %s: tonvaro / bare %.2f, controls / bare %.2f, tonvaro / controls %.2f' \
    "${what% *}" "$(ratio "$f" 1 2)" "$(ratio "$f" 3 2)" "$(ratio "$f" 1 3)"
  [ -z "$before" ] || printf ', before / bare %.2f' "$(ratio "$f" 4 2)"
  printf '\n'
done
if command -v farm-bench >/dev/null; then
  farm-bench -n "$pairs" --pin "$cpus" --vs "$first_map $bare" -- "$first_map" "$program"
fi
