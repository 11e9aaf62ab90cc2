#!/usr/bin/env bash
# The sound library on a real sound server: a private PulseAudio with a null sink at 44.1 kHz,
# whose monitor parec records. Prints
#   - the rate at which the library's stream reaches the server;
#   - the longest silence between queued titles (FLAC, and MP3 with its encoder delay and padding);
#   - the level of a 17 kHz tone at 44.1 kHz through the library and through paplay;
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
server_pid=
stop_server() {
  if [ -n "$server_pid" ]; then
    kill "$server_pid" 2>/dev/null || true
    wait "$server_pid" 2>/dev/null || true
    server_pid=
  fi
}
trap 'stop_server; rm -rf "$work"' EXIT

# Nothing of the user's own session is touched: the server, its socket and its configuration live
# in the temporary folder. Both of the server's rates are 44.1 kHz, so that no stream switches the
# sink to 48 kHz.
export HOME=$work/home XDG_RUNTIME_DIR=$work/run PULSE_RUNTIME_PATH=$work/run
export XDG_CONFIG_HOME=$work/home/.config PULSE_SERVER=unix:$work/run/native
mkdir -p "$XDG_CONFIG_HOME/pulse" "$XDG_RUNTIME_DIR"
printf 'default-sample-rate = 44100\nalternate-sample-rate = 44100\n' \
  >"$XDG_CONFIG_HOME/pulse/daemon.conf"
start_server() {
  pulseaudio -n --daemonize=no --exit-idle-time=-1 --disallow-exit \
    -L "module-null-sink sink_name=null rate=44100" \
    -L "module-native-protocol-unix socket=$work/run/native auth-anonymous=1" \
    >>"$work/server.log" 2>&1 &
  server_pid=$!
  for _ in $(seq 50); do
    pactl info >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  echo "no PulseAudio server; its log:" >&2
  cat "$work/server.log" >&2
  exit 1
}
start_server

ff() { ffmpeg -nostdin -hide_banner -loglevel error -y "$@"; }
music='anoisesrc=color=pink:amplitude=0.2:seed=7:sample_rate=44100[n];'
music+='sine=frequency=220:sample_rate=44100[a];sine=frequency=277:sample_rate=44100[b];'
music+='[n][a][b]amix=inputs=3,aformat=channel_layouts=stereo'
ff -f lavfi -t $((seconds + 5)) -i "$music" -c:a libmp3lame -b:a 192k "$work/song.mp3"
sine() {  # sine FREQUENCY SECONDS: a sine at half scale, stereo, 44.1 kHz
  echo "aevalsrc=exprs=0.5*sin(2*PI*$1*t)|0.5*sin(2*PI*$1*t):s=44100:d=$2"
}
ff -f lavfi -i "$(sine 17000 4)" -c:a flac -sample_fmt s16 "$work/tone17k.flac"
for f in 1000 1500; do
  ff -f lavfi -i "$(sine $f 2)" -c:a flac -sample_fmt s16 "$work/$f.flac"
  ff -f lavfi -i "$(sine $f 2)" -c:a libmp3lame -b:a 192k "$work/$f.mp3"
done

# record OUT COMMAND...: what the sink plays while COMMAND runs.
record() {
  local out=$1
  shift
  parec -d null.monitor --format=s16le --rate=44100 --channels=2 --raw >"$out" &
  local recorder=$!
  sleep 0.5
  "$@"
  sleep 0.5
  kill "$recorder"
  wait "$recorder" 2>/dev/null || true
}
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

echo "== the library's stream on the server (FSOUND_Init(32000), a 44.1 kHz title)"
"$bin/sound_server_bench" watch "$library" "$work/tone17k.flac" 1 >/dev/null &
player=$!
sleep 0.7
pactl list sink-inputs | sed -n 's/^[[:space:]]*\(Sample Specification\|Buffer Latency\|Sink Latency\)/  \1/p'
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

echo "== CPU and wake-ups of $seconds s playing (medians of $runs)"
lib_cpu=() lib_wake=() floor_cpu=() floor_wake=() dec_cpu=()
for _ in $(seq "$runs"); do
  line=$("$bin/sound_server_bench" play "$library" "$work/song.mp3" "$seconds")
  lib_cpu+=("$(sed -E 's/.*cpu ([0-9.]+) s.*/\1/' <<<"$line")")
  lib_wake+=("$(sed -E 's/.*wake-ups ([0-9.]+) .*/\1/' <<<"$line")")
  line=$("$bin/sdl_floor_bench" "$seconds" 2048)
  floor_cpu+=("$(sed -E 's/.*cpu ([0-9.]+) s.*/\1/' <<<"$line")")
  floor_wake+=("$(sed -E 's/.*wake-ups ([0-9.]+) .*/\1/' <<<"$line")")
  line=$("$bin/sound_bench" cpu ffmpeg -nostdin -threads 1 -t "$seconds" -i "$work/song.mp3" \
    -f null -)
  dec_cpu+=("$(sed -E 's/cpu ([0-9.]+) s.*/\1/' <<<"$line")")
done
lc=$(printf '%s\n' "${lib_cpu[@]}" | median)
lw=$(printf '%s\n' "${lib_wake[@]}" | median)
fc=$(printf '%s\n' "${floor_cpu[@]}" | median)
fw=$(printf '%s\n' "${floor_wake[@]}" | median)
dc=$(printf '%s\n' "${dec_cpu[@]}" | median)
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
