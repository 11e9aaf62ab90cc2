#!/usr/bin/env bash
# Prints the sound library's figures: offline render CPU against ffmpeg's on the same 3-minute
# 192 kbit/s MP3 in the same run, real-time playing CPU on SDL's dummy driver, and open and
# length-scan time of 10-minute files. Usage: bench/sound_bench.sh [BUILD_DIR] (default build).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
cmake --build "$build" --target sound_bench >/dev/null
bench=$build/bin/sound_bench
files=$build/bench-sound
mkdir -p "$files"

ff() { ffmpeg -nostdin -hide_banner -loglevel error -y "$@"; }
# Music-like material: pink noise under a chord, so the encoder spends its bits as on a song.
music='anoisesrc=color=pink:amplitude=0.2:seed=7:sample_rate=44100[n];'
music+='sine=frequency=220:sample_rate=44100[a];sine=frequency=277:sample_rate=44100[b];'
music+='[n][a][b]amix=inputs=3,aformat=channel_layouts=stereo'
make() {  # make NAME SECONDS ENCODER-ARGUMENTS...
  local name=$1 seconds=$2
  shift 2
  [ -s "$files/$name" ] || ff -f lavfi -t "$seconds" -i "$music" "$@" "$files/$name"
}
make song.mp3 180 -c:a libmp3lame -b:a 192k
make long.noxing.mp3 600 -c:a libmp3lame -q:a 2 -write_xing 0
make long.cbr.mp3 600 -c:a libmp3lame -b:a 192k
make long.flac 600 -c:a flac
make long.ogg 600 -c:a libvorbis -q:a 5

echo "== offline render vs ffmpeg, $files/song.mp3 (3 min, 192 kbit/s)"
ffmpeg_cpu=$("$bench" cpu ffmpeg -nostdin -threads 1 -i "$files/song.mp3" -ar 32000 -f null - |
  sed -E 's/cpu ([0-9.]+) s.*/\1/')
ours=$("$bench" render "$files/song.mp3")
ours_cpu=$(sed -E 's/.*cpu ([0-9.]+) s.*/\1/' <<<"$ours")
echo "ffmpeg -threads 1 -ar 32000 -f null: cpu $ffmpeg_cpu s"
echo "library $ours"
awk -v a="$ours_cpu" -v b="$ffmpeg_cpu" 'BEGIN { printf "ratio library/ffmpeg: %.2f\n", a / b }'

echo "== real-time playing on SDL's dummy driver"
SDL_AUDIODRIVER=dummy "$bench" play "$files/song.mp3" "${TONVARO_PLAY_SECONDS:-10}"

echo "== open (length included) of 10-minute files"
for f in long.noxing.mp3 long.cbr.mp3 long.flac long.ogg; do
  printf '%-16s ' "$f"
  "$bench" open "$files/$f" 7
done
