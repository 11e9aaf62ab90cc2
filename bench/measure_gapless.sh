#!/usr/bin/env bash
# The change of titles and the cost of playing, through the player on a private PulseAudio server
# (its own runtime folder and configuration, a null sink at 44.1 kHz whose monitor parec records):
#   - four titles, each a sine of its own frequency (FLAC and MP3, start and end offsets, lengths
#     in fractions of a second), one after the other: how long each sounds against its playable
#     part, and the longest digital silence between the first and the last (gapless_recording);
#   - the CPU and wake-ups (voluntary context switches of all threads) of SECONDS of a 192 kbit/s
#     MP3, against the floor: SDL alone at 32 kHz, 2048 frames a callback, writing silence, plus
#     ffmpeg's decode of the same SECONDS; medians of RUNS.
# Both on player_server_bench (the program but its X11 connection: QtGui offscreen, the
# Application and its main loop, the real library) and on the program itself on a private Xvfb,
# where xdotool loads the list in the chooser and presses '>'.
# Usage: bench/measure_gapless.sh [BUILD_DIR] [SECONDS] [RUNS] [PROGRAM_DIR] (default build 20 3
# BUILD_DIR/bin); PROGRAM_DIR is the folder of the tonvaro (and its libraries) that runs on Xvfb,
# for example an older build's. Needs
# pulseaudio, pulseaudio-utils, xvfb, openbox and xdotool (scripts/deps.sh installs them).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
seconds=${2:-20}
runs=${3:-3}
cmake --build "$build" --target tonvaro player_server_bench gapless_recording sdl_floor_bench \
  sound_bench >/dev/null
bin=$(cd "$build/bin" && pwd)
program_dir=$(cd "${4:-$bin}" && pwd)
work=$(mktemp -d)
source bench/private_sound_server.sh
source bench/program_on_xvfb.sh
start_all

mkdir -p "$work/titles" "$work/song"
ff -f lavfi -i "$(sine 1000 3)" -c:a flac -sample_fmt s16 "$work/titles/t1000.flac"
ff -f lavfi -i "$(sine 1500 2.7)" -c:a flac -sample_fmt s16 "$work/titles/t1500.flac"
ff -f lavfi -i "$(sine 2000 2.4)" -c:a libmp3lame -b:a 192k "$work/titles/t2000.mp3"
ff -f lavfi -i "$(sine 2500 2.2)" -c:a flac -sample_fmt s16 "$work/titles/t2500.flac"
make_song "$work/song/song.mp3" $((seconds + 5))

# Playable parts: 3 s from 0.25 s to 2.5 s; 2.7 s whole; 2.4 s of MP3 whole; 2.2 s from 0.7 s.
titles=(t1000:t1000.flac:250:500 t1500:t1500.flac:0:0 t2000:t2000.mp3:0:0 t2500:t2500.flac:700:0)
expected=(1000:2250 1500:2700 2000:2400 2500:1500)

# The last title's end, which parec hands over somewhat late, is in the recording too.
record_tail=1.5

# program FOLDER PLAYSECONDS: the program in FOLDER, playing; after PLAYSECONDS it prints the
# program's CPU seconds and wake-ups a second over the last PLAYSECONDS - 1 s, and ends it.
program() {
  local pid
  start_program "$1"
  pid=$program_pid
  sleep 1
  usage_over $(($2 - 1)) program "$pid"
  kill "$pid"
  wait "$pid" 2>/dev/null || true
  program_pid=
}

echo "== four titles one after the other (Hz: heard of playable ms)"
write_list "$work/titles" "${titles[@]}"
record "$work/player.raw" "$bin/player_server_bench" "$work/titles" 30 >/dev/null 2>&1
echo "player_server_bench:"
"$bin/gapless_recording" "$work/player.raw" "${expected[@]}" || true
write_list "$work/titles" "${titles[@]}"
record "$work/program.raw" program "$work/titles" 12 >/dev/null
echo "the program on Xvfb:"
"$bin/gapless_recording" "$work/program.raw" "${expected[@]}" || true

echo "== CPU and wake-ups of $seconds s playing (medians of $runs)"
player_cpu=() player_wake=() program_cpu=() program_wake=() floor_cpu=() floor_wake=() dec_cpu=()
for _ in $(seq "$runs"); do
  write_list "$work/song" song:song.mp3:0:0
  add_usage "$("$bin/player_server_bench" "$work/song" $((seconds + 1)) 2>/dev/null | tail -n 1)" \
    player_cpu player_wake
  write_list "$work/song" song:song.mp3:0:0
  add_usage "$(program "$work/song" $((seconds + 1)))" program_cpu program_wake
  measure_floor "$seconds" "$work/song/song.mp3"
done
pc=$(median_of player_cpu)
pw=$(median_of player_wake)
gc=$(median_of program_cpu)
gw=$(median_of program_wake)
floor_medians
echo "player_server_bench: cpu $pc s, wake-ups $pw /s   (runs: ${player_cpu[*]})"
echo "the program on Xvfb: cpu $gc s, wake-ups $gw /s   (runs: ${program_cpu[*]})"
echo "SDL floor + decode:  cpu $fc + $dc s, wake-ups $fw /s (SDL)"
awk -v p="$pc" -v g="$gc" -v f="$fc" -v d="$dc" 'BEGIN {
  printf "player / floor: %.2f, program / floor: %.2f\n", p / (f + d), g / (f + d) }'
