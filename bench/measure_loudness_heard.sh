#!/usr/bin/env bash
# The loudness of every title as a sound server gets it from the player, with "Lautheit
# angleichen" off and on: three sines of distinct frequencies, 20 LU apart (about -5, -25 and
# -45 LUFS), 4 s each, through player_server_bench (QtGui offscreen, the Application, the real
# library) on a private PulseAudio null sink. The titles are measured ahead with
# tonvaro-import --loudness; each title's loudness in the recording is ffmpeg's ebur128 meter
# behind a narrow band-pass at its frequency (the other titles fall below the meter's gates), and
# the recording's peak says whether a sample clipped.
#   bench/measure_loudness_heard.sh [BUILD_DIR]
# Needs pulseaudio, pulseaudio-utils and ffmpeg.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
cmake --build "$build" --target player_server_bench tonvaro-import tonvaro-sound tonvaro-decoder \
  >/dev/null
bin=$(cd "$build/bin" && pwd)
work=$(mktemp -d)
source bench/private_sound_server.sh
source bench/program_on_xvfb.sh
trap 'stop_server; rm -rf "$work"' EXIT
start_server
export XDG_DATA_HOME=$work/data

mkdir -p "$work/titles"
levels=(200:0.9 1000:0.09 5000:0.009)
entries=()
for level in "${levels[@]}"; do
  IFS=: read -r hz amplitude <<<"$level"
  ff -f lavfi -i "aevalsrc=exprs=$amplitude*sin(2*PI*$hz*t)|$amplitude*sin(2*PI*$hz*t):s=44100:d=4" \
    -c:a flac -sample_fmt s16 "$work/titles/t$hz.flac"
  entries+=("t$hz:t$hz.flac:0:0")
done

# loudness RECORDING HZ: the integrated loudness of what sounds at HZ.
loudness() {
  ffmpeg -nostdin -hide_banner -f s16le -ar 44100 -ac 2 -i "$1" \
    -af "bandpass=f=$2:w=$(($2 / 10)),bandpass=f=$2:w=$(($2 / 10)),ebur128" -f null - 2>&1 |
    awk '/Integrated loudness:/ { getline; print $2 }'
}
peak() {
  ffmpeg -nostdin -hide_banner -f s16le -ar 44100 -ac 2 -i "$1" -af astats -f null - 2>&1 |
    awk '/Overall/ { o = 1 } o && /Peak level dB/ { print $NF; exit }'
}

for option in off on; do
  write_list "$work/titles" "${entries[@]}"
  if [ "$option" = on ]; then
    sed -i 's/^\(Lautst\xe4rke Einstellung = 2\)$/\1\nLautheit angleichen = 1/' \
      "$work/titles/liste.dat"
    "$bin/tonvaro-import" --loudness "$work/titles/liste.dat" >/dev/null
  fi
  record "$work/$option.raw" "$bin/player_server_bench" "$work/titles" 16 >/dev/null 2>&1
  printf 'option %-3s:' "$option"
  for level in "${levels[@]}"; do
    hz=${level%%:*}
    printf '  %s Hz %s LUFS' "$hz" "$(loudness "$work/$option.raw" "$hz")"
  done
  printf '  peak %s dBFS\n' "$(peak "$work/$option.raw")"
done
