#!/usr/bin/env bash
# What the machine pays while a title plays, the sound server included: on a private PulseAudio
# server (its own D-Bus bus, runtime folder and configuration, a null sink at 44.1 kHz) and a
# private Xvfb with openbox, SECONDS of a 192 kbit/s MP3 played by
#   - the program itself, with its window (xdotool loads the list and presses '>');
#   - the same with the server's buffer SDL asks for by itself, one callback (one_callback:
#     PULSE_LATENCY_MSEC=46, which the library leaves as it is);
#   - the peer, Debian's audacious, with its window, on the same file;
#   - the floor: SDL alone at 32 kHz, 2048 frames a callback, writing silence (sdl_floor_bench;
#     also FLOOR_C, a C file of the same kind built with cc, where given);
# each with the CPU seconds and wake-ups (voluntary context switches of all threads) of the
# player's process and of the server's over the same SECONDS, medians of RUNS, and the buffer
# that the server holds of the player's stream (Buffer Latency and Sink Latency from pactl).
# Usage: bench/measure_playing_cost.sh [BUILD_DIR] [SECONDS] [RUNS] [FLOOR_C] (default build 20 3).
# Needs pulseaudio, pulseaudio-utils, dbus, xvfb, openbox, xdotool and audacious.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
seconds=${2:-20}
runs=${3:-3}
floor_c=${4:-}
cmake --build "$build" --target tonvaro sdl_floor_bench >/dev/null
bin=$(cd "$build/bin" && pwd)
program_dir=$bin
work=$(mktemp -d)
source bench/private_sound_server.sh
source bench/program_on_xvfb.sh
start_all
mkdir -p "$work/song"
make_song "$work/song/song.mp3" $((seconds + 10))
players=(program one_callback peer floor)
if [ -n "$floor_c" ]; then
  cc -O2 -o "$work/floor_c" "$floor_c" $(pkg-config --cflags --libs sdl2)
  players+=(floor_c)
fi

# The server's buffer of the one stream that plays.
latency() {
  pactl list sink-inputs | awk '/Buffer Latency/ { b = $3 } /Sink Latency/ { s = $3 }
    END { printf "buffer %.1f ms + sink %.1f ms", b / 1000, s / 1000 }'
}

# play WHO: starts WHO playing and sets pid.
play() {
  case $1 in
    program)
      write_list "$work/song" song:song.mp3:0:0
      start_program "$work/song"
      pid=$program_pid
      ;;
    one_callback)
      write_list "$work/song" song:song.mp3:0:0
      PULSE_LATENCY_MSEC=46 start_program "$work/song"
      pid=$program_pid
      ;;
    peer)
      audacious "$work/song/song.mp3" >"$work/peer.log" 2>&1 &
      peer_pid=$!
      pid=$peer_pid
      ;;
    floor) "$bin/sdl_floor_bench" $((seconds + 5)) 2048 >/dev/null & pid=$! ;;
    floor_c) "$work/floor_c" $((seconds + 5)) 2048 >/dev/null & pid=$! ;;
  esac
}

for who in "${players[@]}"; do
  declare -a "${who}_cpu=()" "${who}_wake=()" "${who}_scpu=()" "${who}_swake=()"
done
for run in $(seq "$runs"); do
  for who in "${players[@]}"; do
    play "$who"
    sleep 2
    line=$(usage_over "$seconds" "$who" "$pid")
    [ "$run" != 1 ] || declare "${who}_latency=$(latency)"
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    program_pid= peer_pid=
    add_usage "$line" "${who}_cpu" "${who}_wake"
    add_usage "$line" "${who}_scpu" "${who}_swake" server
    sleep 1
  done
done

echo "== $seconds s of playing, medians of $runs: the player's process + the sound server"
for who in "${players[@]}"; do
  c=$(median_of "${who}_cpu") w=$(median_of "${who}_wake")
  sc=$(median_of "${who}_scpu") sw=$(median_of "${who}_swake")
  latency_of=${who}_latency
  declare "${who}_sum=$(awk -v a="$c" -v b="$sc" 'BEGIN { print a + b }')"
  sum_of=${who}_sum
  printf '%-12s cpu %s s + server %s s = %s s; wake-ups %s + %s /s; %s\n' "$who" "$c" "$sc" \
    "${!sum_of}" "$w" "$sw" "${!latency_of}"
done
awk -v p="$program_sum" -v a="$peer_sum" -v f="$floor_sum" 'BEGIN {
  printf "program + server against peer + server: %.2f; against the floor + server: %.2f\n",
    p / a, p / f }'
