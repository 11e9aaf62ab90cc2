#!/usr/bin/env bash
# check_previous_and_apart.sh [BUILD] [CHANGES]: the built program itself, as a user and the
# desktop drive it: on an X server of its own (Xvfb, keys by xdotool), on a session bus of its own
# (dbus-run-session, requests by playerctl), the real sound library on SDL's dummy driver.
#   1. A list of 20 artists with "Interpreten trennen = 1": over CHANGES (200) "playerctl next",
#      no artist follows itself.
#   2. "playerctl previous" right after a change brings the title before back; a few seconds into
#      a title it starts that title again.
#   3. A list without the key, loaded and saved twice, is byte for byte the same and holds no key.
# Prints what it saw and exits 1 on the first thing that is not as it should be.
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath -m -- "${1:-build}")
changes=${2:-200}
program=$build/bin/tonvaro
[ -x "$program" ] || {
  echo "check: $program is missing; build first" >&2
  exit 2
}
for tool in Xvfb xdotool dbus-run-session playerctl ffmpeg; do
  command -v "$tool" >/dev/null || {
    echo "check: $tool is missing" >&2
    exit 2
  }
done

if [ "${TONVARO_CHECK_INNER:-}" != 1 ]; then
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  export TONVARO_CHECK_INNER=1 TONVARO_CHECK_WORK=$work
  dbus-run-session -- bash "$0" "$build" "$changes"
  exit
fi
work=$TONVARO_CHECK_WORK

fail() {
  echo "check: FAILED: $*" >&2
  exit 1
}

# Four short generated files, shared by the titles.
for i in 0 1 2 3; do
  ffmpeg -loglevel error -f lavfi -i "sine=frequency=$((330 + 110 * i)):duration=30" -ac 2 \
    "$work/ton$i.ogg"
done

ae=$'\xE4'
line() { printf '%s\r\n' "$1"; }
# list FILE APART: 20 artists of one to three titles each.
list() {
  {
    line "[Optionen]"
    line "WindowX = -65535"
    line "WindowY = -65535"
    line "MaxPos = 1000"
    line "lastPos = 0"
    line "Lautst${ae}rke Global = 50"
    line "Lautst${ae}rke Einstellung = 2"
    [ "$2" = 1 ] && line "Interpreten trennen = 1"
    for a in $(seq 0 19); do
      line "[Interpret $a]"
      for t in $(seq 1 $((1 + a % 3))); do
        line "Titel$t = Titel $a.$t"
        line "Path$t = $work/ton$(((a + t) % 4)).ogg"
      done
    done
  } >"$1"
}
data() {
  {
    line "[List0]"
    line "Name = Liste"
    line "Path = $1"
  } >"$work/Data.dat"
}

source scripts/private_display.sh
display_pid=
player=
cleanup() {
  [ -n "$player" ] && kill "$player" 2>/dev/null || true
  [ -z "$display_pid" ] || kill "$display_pid" 2>/dev/null || true
}
trap cleanup EXIT
start_private_display -screen 0 1280x800x24
export SDL_AUDIODRIVER=dummy QT_QPA_PLATFORM=xcb

ctl() { playerctl --player=tonvaro "$@"; }
# Starts the program in the working folder and loads the one known list with the keyboard.
start() {
  (cd "$work" && exec "$program") &
  player=$!
  local chooser=
  for _ in $(seq 50); do
    chooser=$(xdotool search --onlyvisible --name "Titelliste" 2>/dev/null | head -1) &&
      [ -n "$chooser" ] && break
    sleep 0.2
  done
  [ -n "$chooser" ] || fail "no chooser window"
  # No window manager: the keyboard focus is given to the window directly.
  xdotool windowfocus --sync "$chooser"
  sleep 0.3
  xdotool key Down Return
  for _ in $(seq 50); do
    xdotool search --name "Zufallsspieler" >/dev/null 2>&1 && return 0
    sleep 0.2
  done
  fail "the list did not load"
}
# Ends the program as the desktop's "quit" does: it saves the list and "Data.dat".
stop() {
  gdbus call --session --dest org.mpris.MediaPlayer2.tonvaro --object-path /org/mpris/MediaPlayer2 \
    --method org.mpris.MediaPlayer2.Quit >/dev/null
  wait "$player" || fail "the program ended with $?"
  player=
}
artist() { ctl metadata --format '{{artist}}'; }
title() { ctl metadata --format '{{title}}'; }
track() { ctl metadata mpris:trackid 2>/dev/null || true; }
# A request is answered in the program's next pass: waits until another title is current.
changed_from() {
  for _ in $(seq 100); do
    [ "$(track)" != "$1" ] && return 0
    sleep 0.02
  done
  fail "no other title after $2"
}

# 1. The artists kept apart over the changes.
list "$work/apart.dat" 1
data apart.dat
start
was=$(track)
ctl play-pause
changed_from "$was" play-pause
previous=$(artist)
played=("$previous")
for change in $(seq "$changes"); do
  was=$(track)
  ctl next
  changed_from "$was" "change $change"
  now=$(artist)
  [ "$now" != "$previous" ] || fail "change $change: $now twice in a row"
  played+=("$now")
  previous=$now
done
distinct=$(printf '%s\n' "${played[@]}" | sort -u | wc -l)
echo "check: $changes changes, never the same artist twice in a row, $distinct of 20 artists played"

# 2. Previous: back within the first seconds, the title from its start later.
was=$(track)
ctl next
changed_from "$was" next
interrupted=$(title)
before=${played[-1]}
was=$(track)
ctl previous
changed_from "$was" previous
[ "$(artist)" = "$before" ] || fail "previous did not go back to $before (plays $(artist))"
echo "check: previous right after a change: back to $before from $interrupted"
# Played on to 4 s of the title (the position is what has been heard).
for _ in $(seq 150); do
  awk -v p="$(ctl position)" 'BEGIN { exit !(p >= 4) }' && break
  sleep 0.1
done
back=$(title)
ctl previous
sleep 0.3
position=$(ctl position)
[ "$(title)" = "$back" ] || fail "previous after 4 s changed the title"
awk -v p="$position" 'BEGIN { exit !(p < 1.5) }' || fail "previous after 4 s left it at $position s"
echo "check: previous 4 s into $back: $back again, at ${position} s"
# The title that the first previous interrupted was the next one all along.
was=$(track)
ctl next
changed_from "$was" "the last next"
[ "$(title)" = "$interrupted" ] || fail "next plays $(title), not the interrupted $interrupted"
echo "check: next after that: $interrupted, the title interrupted"
stop
grep -q $'^Interpreten trennen = 1\r$' "$work/apart.dat" || fail "the key is gone from apart.dat"

# 3. A list that never used the option: saved twice, the same bytes, no key.
list "$work/plain.dat" 0
data plain.dat
start
stop
cp "$work/plain.dat" "$work/plain.first"
start
stop
cmp -s "$work/plain.dat" "$work/plain.first" || fail "plain.dat changed between two saves"
! grep -q Interpreten "$work/plain.dat" || fail "plain.dat got the key"
echo "check: a list without the option saves without the key, the same bytes each time"
