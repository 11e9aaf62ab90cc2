#!/usr/bin/env bash
# Memory while playing, the program against Audacious, one title of each common format (MP3,
# FLAC, Ogg Vorbis, Opus; 30 s of music-like material) on a private PulseAudio server and a
# private Xvfb: each program starts with its window, plays the title, and after SECONDS of
# playing its resident memory (VmRSS) and private memory (Private_Clean + Private_Dirty of
# smaps_rollup) are read, and whether FFmpeg's libavcodec is mapped. Medians of RUNS.
# Usage: bench/measure_playing_memory.sh [BUILD_DIR] [SECONDS] [RUNS] (default build 4 3).
# Needs pulseaudio, pulseaudio-utils, xvfb, openbox, xdotool and audacious.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
seconds=${2:-4}
runs=${3:-3}
cmake --build "$build" --target tonvaro >/dev/null
bin=$(cd "$build/bin" && pwd)
work=$(mktemp -d)
program_dir=$bin
source bench/private_sound_server.sh
source bench/program_on_xvfb.sh
start_all

make_song "$work/song.mp3" 30
ff -i "$work/song.mp3" -c:a flac "$work/song.flac"
ff -i "$work/song.mp3" -c:a libvorbis -q:a 5 "$work/song.ogg"
ff -i "$work/song.mp3" -c:a libopus -b:a 128k "$work/song.opus"

# usage PID: "RSS PRIVATE FFMPEG" of the process, in MB, and yes or no.
usage() {
  local rss private ffmpeg=no
  rss=$(awk '/^VmRSS:/ { print $2 / 1024 }' "/proc/$1/status")
  private=$(awk '/^Private_(Clean|Dirty):/ { s += $2 } END { print s / 1024 }' \
    "/proc/$1/smaps_rollup")
  grep -q libavcodec "/proc/$1/maps" && ffmpeg=yes
  echo "$rss $private $ffmpeg"
}

# program FILE: the program in the work folder, whose one list holds FILE (a file there),
# playing it.
program() {
  local line
  write_list "$work" "song:$(basename "$1"):0:0"
  start_program "$work"
  sleep "$seconds"
  line=$(usage "$program_pid")
  kill "$program_pid"
  wait "$program_pid" 2>/dev/null || true
  program_pid=
  echo "$line"
}

# peer FILE: Audacious with its window, playing FILE from a configuration of its own.
peer() {
  local pid line
  rm -rf "$HOME/.config/audacious"
  audacious "$1" >"$work/peer.log" 2>&1 &
  pid=$!
  xdotool search --sync --onlyvisible --pid "$pid" --name . >/dev/null
  sleep "$seconds"
  line=$(usage "$pid")
  kill "$pid"
  wait "$pid" 2>/dev/null || true
  echo "$line"
}

# column N: the median of the Nth number of the lines on stdin.
column() { awk -v c="$1" '{ print $c }' | median; }

printf '%-6s %-9s %8s %12s %7s\n' format player "RSS MB" "private MB" FFmpeg
for format in mp3 flac ogg opus; do
  for who in program peer; do
    for _ in $(seq "$runs"); do "$who" "$work/song.$format"; done >"$work/runs"
    printf '%-6s %-9s %8.1f %12.1f %7s\n' "$format" "$who" "$(column 1 <"$work/runs")" \
      "$(column 2 <"$work/runs")" "$(awk '{ print $3 }' "$work/runs" | sort -u | tr '\n' ' ')"
  done
done
