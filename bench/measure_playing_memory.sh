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
display_pid= wm_pid=
source bench/private_sound_server.sh
cleanup() {
  [ -z "$wm_pid" ] || kill "$wm_pid" 2>/dev/null || true
  [ -z "$display_pid" ] || kill "$display_pid" 2>/dev/null || true
  stop_server
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
start_server

for n in $(seq 150 199); do [ -e "/tmp/.X$n-lock" ] || break; done
Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
display_pid=$!
for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X$n" ] && break; sleep 0.05; done
export DISPLAY=:$n
openbox >/dev/null 2>&1 &
wm_pid=$!
sleep 0.5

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

# program FILE: the program in a folder whose one list holds FILE; xdotool picks the list in the
# chooser and presses '>'.
program() {
  local folder=$work/list pid chooser main line
  rm -rf "$folder"
  mkdir -p "$folder"
  {
    printf '[Optionen]\nWindowX = -65535\nWindowY = -65535\nMaxPos = 0\nlastPos = 10\n'
    printf 'Lautst\xe4rke Global = 100\nLautst\xe4rke Einstellung = 2\n[Generator]\n'
    printf 'Titel0 = song\nID0 = \nVideoSharingID0 = 0\nPosition0 = 0\nStartOffset0 = 0\n'
    printf 'EndOffset0 = 0\nPriorit\xe4t0 = 0\nFormat0 = 2\nLautst\xe4rke0 = 0\nPath0 = %s\n' "$1"
  } >"$folder/liste.dat"
  printf '[List0]\nName = Liste\nPath = liste.dat\n' >"$folder/Data.dat"
  (cd "$folder" && exec "$bin/tonvaro") >"$work/program.log" 2>&1 &
  pid=$!
  chooser=$(xdotool search --sync --onlyvisible --pid "$pid" --name Titelliste | head -n 1)
  xdotool windowactivate --sync "$chooser"
  xdotool key Down
  sleep 0.2
  xdotool key Return
  main=$(xdotool search --sync --onlyvisible --pid "$pid" --name Zufallsspieler | head -n 1)
  xdotool mousemove --window "$main" 20 102 click 1
  sleep "$seconds"
  line=$(usage "$pid")
  kill "$pid"
  wait "$pid" 2>/dev/null || true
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
