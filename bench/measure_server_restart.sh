#!/usr/bin/env bash
# A sound server that goes away and comes back, through the player (player_server_bench: QtGui
# offscreen, the Application and its main loop, the real library) on a private PulseAudio null
# sink: a 30 s title plays, the server is killed after about 6 s and started again 2 s later. Prints
# whether the player lived through it, whether it started a title again (it must not: the title
# goes on), and the level of what the new server gets in the 6 s after its restart.
# Usage: bench/measure_server_restart.sh [BUILD_DIR]. Needs pulseaudio and pulseaudio-utils.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
cmake --build "$build" --target tonvaro-sound tonvaro-decoder player_server_bench >/dev/null
bin=$(cd "$build/bin" && pwd)
work=$(mktemp -d)
source bench/private_sound_server.sh
player=
cleanup() {
  [ -z "$player" ] || kill "$player" 2>/dev/null || true
  stop_server
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
start_server

mkdir -p "$work/list"
make_song "$work/list/song.mp3" 30
{
  printf '[Optionen]\nWindowX = -65535\nWindowY = -65535\nMaxPos = 0\nlastPos = 10\n'
  printf 'Lautst\xe4rke Global = 100\nLautst\xe4rke Einstellung = 2\n[Song]\n'
  printf 'Titel1 = song\nID1 = \nVideoSharingID1 = 0\nPosition1 = 0\nStartOffset1 = 0\n'
  printf 'EndOffset1 = 0\nPriorit\xe4t1 = 0\nFormat1 = 2\nLautst\xe4rke1 = 0\n'
  printf 'Path1 = %s\n' "$work/list/song.mp3"
} >"$work/list/liste.dat"
printf '[List0]\nName = Liste\nPath = liste.dat\n' >"$work/list/Data.dat"

QT_QPA_PLATFORM=offscreen "$bin/player_server_bench" "$work/list" 18 >"$work/player.log" 2>&1 &
player=$!
sleep 1
record "$work/before.raw" sleep 4
stop_server
sleep 2
start_server
record "$work/after.raw" sleep 6
alive=no
kill -0 "$player" 2>/dev/null && alive=yes
wait "$player" && status=0 || status=$?
player=
starts=$(grep -c '^playing ' "$work/player.log" || true)
level() {
  python3 - "$1" <<'PY'
import array, math, sys
samples = array.array('h', open(sys.argv[1], 'rb').read())
rms = math.sqrt(sum(s * s for s in samples) / max(len(samples), 1))
print(f"{20 * math.log10(rms / 32768) if rms > 0 else float('-inf'):.1f} dBFS")
PY
}
echo "player alive 6 s after the restart: $alive (exit $status)"
echo "titles started: $starts (1: the title went on)"
echo "level before the kill: $(level "$work/before.raw"), at the new server in the 6 s after its restart: $(level "$work/after.raw")"
