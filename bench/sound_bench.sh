#!/usr/bin/env bash
# Prints the sound library's figures: offline render CPU against ffmpeg's on the same 3-minute
# 192 kbit/s MP3 in the same run, real-time playing CPU on SDL's dummy driver, open and
# length-scan time of 10-minute files and of a 3-hour MP3 without a VBR header (made in a
# temporary folder, 173 MB), and what the fuzzer's hostile headers cost.
# Usage: bench/sound_bench.sh [BUILD_DIR] (default build).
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

# Three hours of 128 kbit/s CBR without a VBR header: ten minutes encoded, then repeated by
# copying the frames. Opened seven times, so the median is on a warm cache.
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
ff -f lavfi -t 600 -i "$music" -c:a libmp3lame -b:a 128k -write_xing 0 "$tmp/ten.mp3"
ff -stream_loop 17 -i "$tmp/ten.mp3" -c copy -write_xing 0 "$tmp/3h.noxing.mp3"
rm "$tmp/ten.mp3"
echo "== 3-hour MP3 without VBR header ($(($(stat -c %s "$tmp/3h.noxing.mp3") / 1000000)) MB)"
printf '%-16s ' 3h.noxing.mp3
"$bench" open "$tmp/3h.noxing.mp3" 7
printf '%-16s ' 3h.noxing.mp3
"$bench" length "$tmp/3h.noxing.mp3"

echo "== hostile headers: the fuzzer's 385,898,018 Hz WAV and 811,729,088 Hz APC, a 1.4 GB INFO tag"
fixtures=$build/tests/soundlib/fixtures
bash tests/soundlib/make_fixtures.sh "$fixtures"
for f in rate.wav rate.apc info.wav; do
  printf '%-16s ' "$f"
  "$bench" open "$fixtures/$f" 3
done
