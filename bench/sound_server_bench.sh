#!/usr/bin/env bash
# The sound library on a real sound server: a private PulseAudio with a null sink at 44.1 kHz,
# whose monitor parec records. Prints
#   - the rate at which the library's stream reaches the server;
#   - the longest silence between queued titles (FLAC, and MP3 with its encoder delay and padding);
#   - the level of a 17 kHz tone at 44.1 kHz through the library and through paplay;
#   - a 24-bit 1 kHz tone at -100 dBFS on a float32 sink: its level and its strongest harmonic,
#     in the file, through the library and through pacat (ffmpeg's float32 decode: a float
#     client; paplay's s24 stream leaves parec's recording of that sink empty);
#   - the CPU and wake-ups of SECONDS of a 192 kbit/s MP3 played through the library as the player
#     drives it, against the floor: SDL alone at 32 kHz, 2048 frames a callback, writing silence,
#     plus ffmpeg's decode of the same SECONDS (medians of RUNS runs each);
#   - the sink input's latency, which with one callback period bounds how soon pause, seek and
#     volume are heard;
#   - the positions while the server is killed and started again.
# Usage: bench/sound_server_bench.sh [BUILD_DIR] [SECONDS] [RUNS] [LIBRARY_DIR] (default build 20 3
# BUILD_DIR/bin); LIBRARY_DIR is the folder of the libtonvaro-sound.so to measure, for example an
# older build's. Needs pulseaudio and pulseaudio-utils (scripts/deps.sh installs them).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
seconds=${2:-20}
runs=${3:-3}
cmake --build "$build" --target sound_server_bench sdl_floor_bench sound_bench tonvaro-sound \
  >/dev/null
bin=$(cd "$build/bin" && pwd)
library=$(cd "${4:-$bin}" && pwd)
work=$(mktemp -d)
source bench/private_sound_server.sh
trap 'stop_server; rm -rf "$work"' EXIT
start_server

make_song "$work/song.mp3" $((seconds + 5))
ff -f lavfi -i "$(sine 17000 4)" -c:a flac -sample_fmt s16 "$work/tone17k.flac"
for f in 1000 1500; do
  ff -f lavfi -i "$(sine $f 2)" -c:a flac -sample_fmt s16 "$work/$f.flac"
  ff -f lavfi -i "$(sine $f 2)" -c:a libmp3lame -b:a 192k "$work/$f.mp3"
done

echo "== the library's stream on the server (FSOUND_Init(32000), a 44.1 kHz title)"
"$bin/sound_server_bench" watch "$library" "$work/tone17k.flac" 1 >/dev/null &
player=$!
sleep 0.7
# The short listing names the stream's sample format, rate and channels.
pactl list sink-inputs short | sed 's/^/  /'
pactl list sink-inputs | sed -n 's/^[[:space:]]*\(Buffer Latency\|Sink Latency\)/  \1/p'
wait "$player"

echo "== silence between two queued titles (longest run of |sample| <= 8 between the sounds)"
for pair in "1000.flac 1500.flac" "1000.mp3 1500.mp3"; do
  set -- $pair
  record "$work/gap.raw" "$bin/sound_server_bench" chain "$library" "$work/$1" "$work/$2"
  printf '%-22s ' "$1 then $2:"
  "$bin/sound_server_bench" gap "$work/gap.raw"
done

echo "== 17 kHz tone at 44.1 kHz, half scale"
record "$work/ours.raw" "$bin/sound_server_bench" chain "$library" "$work/tone17k.flac"
printf 'library: '
ours=$("$bin/sound_server_bench" level "$work/ours.raw")
echo "$ours"
record "$work/paplay.raw" paplay "$work/tone17k.flac"
printf 'paplay:  '
theirs=$("$bin/sound_server_bench" level "$work/paplay.raw")
echo "$theirs"
awk -v a="$(sed -E 's/level: (-?[0-9.]+).*/\1/' <<<"$ours")" \
  -v b="$(sed -E 's/level: (-?[0-9.]+).*/\1/' <<<"$theirs")" \
  'BEGIN { printf "library - paplay: %.2f dB\n", a - b }'

echo "== a 1 kHz tone at -100 dBFS, 24 bits, on a float32 sink"
pactl load-module module-null-sink sink_name=float format=float32le rate=44100 >/dev/null
quiet='1e-5*sin(2*PI*1000*t)'
ff -f lavfi -i "aevalsrc=exprs=$quiet|$quiet:s=44100:d=4" -c:a flac -sample_fmt s32 \
  "$work/quiet24.flac"
ff -i "$work/quiet24.flac" -f f32le "$work/quiet24.raw"
printf 'the file:  '
"$bin/sound_server_bench" tone "$work/quiet24.raw" 1000
PULSE_SINK=float record_sink=float record_format=float32le \
  record "$work/quiet.raw" "$bin/sound_server_bench" chain "$library" "$work/quiet24.flac"
printf 'library:   '
"$bin/sound_server_bench" tone "$work/quiet.raw" 1000
PULSE_SINK=float record_sink=float record_format=float32le \
  record "$work/quiet-pacat.raw" pacat --format=float32le --rate=44100 --channels=2 --raw \
  "$work/quiet24.raw"
printf 'pacat:     '
"$bin/sound_server_bench" tone "$work/quiet-pacat.raw" 1000

echo "== CPU and wake-ups of $seconds s playing (medians of $runs)"
lib_cpu=() lib_wake=() floor_cpu=() floor_wake=() dec_cpu=()
for _ in $(seq "$runs"); do
  add_usage "$("$bin/sound_server_bench" play "$library" "$work/song.mp3" "$seconds")" \
    lib_cpu lib_wake
  measure_floor "$seconds" "$work/song.mp3"
done
lc=$(median_of lib_cpu)
lw=$(median_of lib_wake)
floor_medians
echo "library:        cpu $lc s, wake-ups $lw /s   (runs: ${lib_cpu[*]})"
echo "SDL floor:      cpu $fc s, wake-ups $fw /s   (runs: ${floor_cpu[*]})"
echo "ffmpeg decode:  cpu $dc s                    (runs: ${dec_cpu[*]})"
awk -v l="$lc" -v f="$fc" -v d="$dc" \
  'BEGIN { printf "library / (floor + decode): %.2f (%.3f / %.3f s)\n", l / (f + d), l, f + d }'

echo "== the server killed at 3 s and started again at 5 s, while a title plays"
"$bin/sound_server_bench" watch "$library" "$work/song.mp3" 10 &
player=$!
sleep 3
stop_server
sleep 2
start_server
wait "$player"
