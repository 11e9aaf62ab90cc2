#!/usr/bin/env bash
# Whether the player's seeks keep the sound going: the program itself on a private Xvfb with
# openbox and a private PulseAudio (a null sink at 44.1 kHz whose monitor parec records, and a
# session bus of its own, on which the program offers MPRIS), playing one long sine title (FLAC).
# Each kind of seek is recorded on its own, from 0.5 s before its first action to 0.5 s after its
# last, after a SetPosition to 5 s outside the recording:
#   nothing          3 s of playing, the anchor
#   clicks           five left clicks on the main window's position bar (xdotool)
#   held key         the Right arrow key held on the focused bar for 1.5 s (the X server repeats it)
#   MPRIS            Seek and SetPosition, three of each (playerctl "N+"/"N-" and "N")
# For each, seek_recording prints the longest digital silence (|sample| <= 8) and every one
# longer than 10 ms with where it starts; the actions' times are printed in the recording's time
# (parec's own start adds some tens of ms), so a long silence can be put to its action.
# Usage: bench/measure_seek.sh [BUILD_DIR] [PROGRAM_DIR] (default build BUILD_DIR/bin); exits 1
# when a silence is longer than 10 ms. Needs pulseaudio, pulseaudio-utils, xvfb, openbox, xdotool
# and playerctl (scripts/deps.sh installs them).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
cmake --build "$build" --target tonvaro seek_recording >/dev/null
bin=$(cd "$build/bin" && pwd)
program_dir=$(cd "${2:-$bin}" && pwd)
work=$(mktemp -d)
source bench/private_sound_server.sh
source bench/program_on_xvfb.sh
start_all

mkdir -p "$work/titles"
# A half-scale sweep from 300 to 1500 Hz, 20 Hz more each second, so the frequency heard tells
# where in the title the sound is.
sweep="0.5*sin(2*PI*(300*t+10*t*t))"
ff -f lavfi -i "aevalsrc=exprs=$sweep|$sweep:s=44100:d=60" -c:a flac -sample_fmt s16 \
  "$work/titles/sweep.flac"
write_list "$work/titles" sweep:sweep.flac:0:0
start_program "$work/titles"
main=$(xdotool search --onlyvisible --pid "$program_pid" --name Zufallsspieler | head -n 1)

ctl() { playerctl --player=tonvaro "$@"; }
for _ in $(seq 100); do
  [ "$(ctl status 2>/dev/null)" = Playing ] && break
  sleep 0.1
done
if [ "$(ctl status 2>/dev/null)" != Playing ]; then
  echo "the program does not play, or offers no MPRIS on the session bus; its log:" >&2
  cat "$work/program.log" >&2
  exit 1
fi

# The position bar (its place in the main window's client area) and its x at a fraction.
bar_x() { awk -v f="$1" 'BEGIN { printf "%d", 78 + 230 * f }'; }
bar_y=60

# Actions, timed from the recording's start (record starts parec 0.5 s before the command).
started=0
begin_actions() { started=$(date +%s%N); }
action() {
  local at
  at=$((($(date +%s%N) - started) / 1000000 + 500))
  actions+=("$* at ${at} ms")
  "$@"
}

nothing() {
  begin_actions
  sleep 3
}

clicks() {
  local fraction
  begin_actions
  for fraction in 0.3 0.8 0.5 0.15 0.9; do
    action xdotool mousemove --window "$main" "$(bar_x "$fraction")" "$bar_y" click 1
    sleep 0.8
  done
}

held_key() {
  begin_actions
  action xdotool keydown Right
  sleep 1.5
  action xdotool keyup Right
}

mpris() {
  local step
  begin_actions
  for step in 5+ 20 10- 40 3+ 12; do
    action ctl position "$step"
    sleep 0.8
  done
}

failed=0
phase() {
  local name=$1 kind=$2 from to
  ctl position 5
  sleep 1
  from=$(ctl position)
  actions=()
  record "$work/$kind.raw" "$kind"
  to=$(ctl position)
  printf '== %s (position %.1f s before, %.1f s after)\n' "$name" "$from" "$to"
  [ ${#actions[@]} -eq 0 ] || printf '  %s\n' "${actions[@]}"
  "$bin/seek_recording" "$work/$kind.raw" 10 300 20 || failed=1
}

phase "nothing, 3 s of playing" nothing
phase "five clicks on the position bar" clicks
# The bar has the focus since the clicks; the window is active.
phase "Right held on the position bar for 1.5 s" held_key
phase "MPRIS Seek and SetPosition" mpris
exit "$failed"
