#!/usr/bin/env bash
# The loudness measurement's speed: FSOUND_MeasureLoudness (bench/loudness_bench) against
# `ffmpeg -threads 1 -af ebur128=peak=true -f null -` on the same generated files, one file after
# another on one core, then on all cores but one and on all ($TONVARO_JOBS caps the cores used).
#   bench/measure_loudness.sh [BUILD] [FILES] [SECONDS]
set -euo pipefail
build=${1:-build}
count=${2:-12}
seconds=${3:-60}
bench=$build/bin/loudness_bench
[ -x "$bench" ] || { echo "build $bench first" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
ff() { ffmpeg -nostdin -hide_banner -loglevel error -y "$@"; }
files=()
for i in $(seq 1 "$count"); do
  if ((i % 3 == 0)); then
    name=$work/$i.mp3
    ff -f lavfi -i "anoisesrc=color=pink:amplitude=0.3:seed=$i:sample_rate=44100:duration=$seconds" \
      -ac 2 -c:a libmp3lame -b:a 192k "$name"
  else
    name=$work/$i.flac
    ff -f lavfi -i "anoisesrc=color=pink:amplitude=0.3:seed=$i:sample_rate=44100:duration=$seconds" \
      -ac 2 -c:a flac -sample_fmt s16 "$name"
  fi
  files+=("$name")
done
cat "${files[@]}" >/dev/null  # a warm cache for all of them

start=$(date +%s.%N)
for f in "${files[@]}"; do
  ffmpeg -nostdin -hide_banner -loglevel error -threads 1 -i "$f" -af ebur128=peak=true -f null -
done
end=$(date +%s.%N)
ffmpeg_s=$(echo "$end - $start" | bc -l)

cores=${TONVARO_JOBS:-$(nproc)}
one=$("$bench" 1 "${files[@]}")
most=$("$bench" "$((cores > 1 ? cores - 1 : 1))" "${files[@]}")
all=$("$bench" "$cores" "${files[@]}")
audio=$((count * seconds))
printf 'files: %d x %d s (%d s of audio), %d cores\n' "$count" "$seconds" "$audio" "$cores"
printf 'ffmpeg ebur128, one core:   %6.2f s\n' "$ffmpeg_s"
printf 'tonvaro, one thread:        %6.2f s  (%.2fx ffmpeg)\n' "$one" "$(echo "$one / $ffmpeg_s" | bc -l)"
printf 'tonvaro, %2d threads:        %6.2f s  (speed-up %.2f)\n' "$((cores > 1 ? cores - 1 : 1))" \
  "$most" "$(echo "$one / $most" | bc -l)"
printf 'tonvaro, %2d threads:        %6.2f s  (speed-up %.2f)\n' "$cores" "$all" \
  "$(echo "$one / $all" | bc -l)"
