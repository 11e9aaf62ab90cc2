#!/usr/bin/env bash
# The sound library's share of a program's start: RUNS (default 9) fresh processes of
# sound_start_bench on a 3-minute MP3, each line, then the medians. SDL_AUDIODRIVER is passed on
# as it is: unset for the real output, dummy for the figure without a device.
# Usage: bench/measure_sound_start.sh [BUILD_DIR] [RUNS]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
runs=${2:-9}
cmake --build "$build" --target sound_start_bench tonvaro-sound >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
ffmpeg -nostdin -hide_banner -loglevel error -f lavfi -t 180 \
  -i 'sine=frequency=440:sample_rate=44100' -c:a libmp3lame -b:a 192k "$work/song.mp3"
for _ in $(seq "$runs"); do
  "$build/bin/sound_start_bench" "$build/bin" "$work/song.mp3"
done | tee "$work/runs"
# The figures are the numbers of each line, in order: the median of each.
printf 'median of %s:' "$runs"
column=0
for name in load-ms init-ms rss-started-mb first-open-ms second-open-ms rss-opened-mb; do
  column=$((column + 1))
  median=$(awk -v c="$column" '{ n = 0; for (i = 1; i <= NF; i++) if ($i ~ /^[0-9.]+$/ && ++n == c) print $i }' \
    "$work/runs" | sort -g | awk '{ v[NR] = $1 } END { print NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }')
  printf ' %s %s' "$name" "$median"
done
echo
