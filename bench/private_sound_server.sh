# Sourced by the benchmarks that play on a sound server of their own: a private PulseAudio with
# one null sink at 44.1 kHz ("null"), whose monitor parec records. Nothing of the user's own
# session is touched: the server, its socket and its configuration live in $work, which the
# caller makes (and removes, after stop_server), and it has a D-Bus session bus of its own (a
# desktop's bus already has a PulseAudio, and a second one would not start). Both of the server's
# rates are 44.1 kHz, so that no stream switches the sink to 48 kHz.
#   start_server, stop_server       the server and its bus (start_server exits the script when
#                                   none answers)
#   record OUT COMMAND...           what the sink plays while COMMAND runs, as raw s16le stereo
#                                   (and $record_tail seconds after it, 0.5 unless set); from the
#                                   sink $record_sink (null unless set) in $record_format (s16le)
#   median                          the median of the numbers on stdin, one a line
#   median_of ARRAY                 the median of an array's numbers
#   usage_over SECONDS NAME PID     the CPU and wake-ups (voluntary context switches of all
#                                   threads) of process PID and of the server over the next
#                                   SECONDS: "NAME: cpu N s, wake-ups N /s; server: cpu N s,
#                                   wake-ups N /s"
#   add_usage LINE CPUS WAKES [server]
#                                   appends a figure line's first "cpu N s" and "wake-ups N" (with
#                                   server: those after "server:") to the arrays named CPUS and
#                                   WAKES
#   ff ARGUMENTS...                 ffmpeg, quiet, overwriting
#   sine FREQUENCY SECONDS          the lavfi source of a half-scale stereo sine at 44.1 kHz
#   make_song OUT SECONDS           a 192 kbit/s MP3 of music-like material (pink noise under a
#                                   chord, so the encoder spends its bits as on a song)
#   measure_floor SECONDS FILE      appends to floor_cpu, floor_wake and dec_cpu: SDL alone at
#                                   2048 frames a callback writing silence, and ffmpeg's decode
#                                   of SECONDS of FILE (needs $bin with sdl_floor_bench and
#                                   sound_bench); floor_medians then sets fc, fw and dc to
#                                   the medians of the three
export HOME=$work/home XDG_RUNTIME_DIR=$work/run PULSE_RUNTIME_PATH=$work/run
export XDG_CONFIG_HOME=$work/home/.config PULSE_SERVER=unix:$work/run/native
mkdir -p "$XDG_CONFIG_HOME/pulse" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
printf 'default-sample-rate = 44100\nalternate-sample-rate = 44100\n' \
  >"$XDG_CONFIG_HOME/pulse/daemon.conf"
server_pid= bus_pid=

start_server() {
  if [ -z "$bus_pid" ]; then
    rm -f "$work/run/bus"
    dbus-daemon --session --nofork --nopidfile --address="unix:path=$work/run/bus" \
      >>"$work/bus.log" 2>&1 &
    bus_pid=$!
    export DBUS_SESSION_BUS_ADDRESS=unix:path=$work/run/bus
    for _ in $(seq 50); do
      [ -S "$work/run/bus" ] && break
      sleep 0.1
    done
  fi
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

stop_server() {
  local pid
  for pid in "$server_pid" "$bus_pid"; do
    if [ -n "$pid" ]; then
      kill "$pid" 2>/dev/null || true
      wait "$pid" 2>/dev/null || true
    fi
  done
  server_pid= bus_pid=
}

record() {
  local out=$1 recorder
  shift
  parec -d "${record_sink:-null}.monitor" --format="${record_format:-s16le}" --rate=44100 \
    --channels=2 --raw >"$out" &
  recorder=$!
  sleep 0.5
  "$@"
  sleep "${record_tail:-0.5}"
  kill "$recorder"
  wait "$recorder" 2>/dev/null || true
}

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

median_of() {
  local -n values=$1
  printf '%s\n' "${values[@]}" | median
}

add_usage() {
  local -n cpus=$2 wakes=$3
  local figures=$1
  [ "${4:-}" != server ] || figures=${figures#*server:}
  cpus+=("$(grep -oE 'cpu [0-9.]+ s' <<<"$figures" | head -n 1 | cut -d' ' -f2)")
  wakes+=("$(grep -oE 'wake-ups [0-9.]+ ' <<<"$figures" | head -n 1 | cut -d' ' -f2)")
}

# The CPU ticks and voluntary context switches of process $1 so far.
ticks_and_switches() {
  awk '{ printf "%d ", $14 + $15 }' "/proc/$1/stat"
  cat /proc/"$1"/task/*/status 2>/dev/null |
    awk '/^voluntary_ctxt_switches/ { s += $2 } END { print s }'
}

usage_over() {
  local seconds=$1 name=$2 pid=$3 t0 s0 u0 w0 t1 s1 u1 w1
  read -r t0 s0 < <(ticks_and_switches "$pid")
  read -r u0 w0 < <(ticks_and_switches "$server_pid")
  sleep "$seconds"
  read -r t1 s1 < <(ticks_and_switches "$pid")
  read -r u1 w1 < <(ticks_and_switches "$server_pid")
  awk -v n="$name" -v c=$((t1 - t0)) -v w=$((s1 - s0)) -v sc=$((u1 - u0)) -v sw=$((w1 - w0)) \
    -v hz="$(getconf CLK_TCK)" -v s="$seconds" 'BEGIN {
      printf "%s: cpu %.3f s, wake-ups %.1f /s; server: cpu %.3f s, wake-ups %.1f /s\n",
        n, c / hz, w / s, sc / hz, sw / s }'
}

measure_floor() {
  local line
  add_usage "$("$bin/sdl_floor_bench" "$1" 2048)" floor_cpu floor_wake
  line=$("$bin/sound_bench" cpu ffmpeg -nostdin -threads 1 -t "$1" -i "$2" -f null -)
  dec_cpu+=("$(sed -E 's/cpu ([0-9.]+) s.*/\1/' <<<"$line")")
}

ff() { ffmpeg -nostdin -hide_banner -loglevel error -y "$@"; }

sine() {
  echo "aevalsrc=exprs=0.5*sin(2*PI*$1*t)|0.5*sin(2*PI*$1*t):s=44100:d=$2"
}

make_song() {
  local music='anoisesrc=color=pink:amplitude=0.2:seed=7:sample_rate=44100[n];'
  music+='sine=frequency=220:sample_rate=44100[a];sine=frequency=277:sample_rate=44100[b];'
  music+='[n][a][b]amix=inputs=3,aformat=channel_layouts=stereo'
  ff -f lavfi -t "$2" -i "$music" -c:a libmp3lame -b:a 192k "$1"
}

floor_medians() {
  fc=$(median_of floor_cpu)
  fw=$(median_of floor_wake)
  dc=$(median_of dec_cpu)
}
