#!/usr/bin/env bash
# take_screenshots.sh [BUILD]: the README's pictures in docs/images/, taken of the built program
# on an Xvfb of its own with openbox, in a fresh demo folder, driven by xdotool. Each picture is a
# window with its frame, as a desktop shows it. Needs xvfb, openbox, xdotool, imagemagick and
# x11-utils (xwininfo).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
program=$(cd "$build/bin" && pwd)/tonvaro
images=$(pwd)/docs/images
work=$(mktemp -d)
source scripts/private_display.sh

cleanup() {
  kill "${player_pid:-}" "${wm_pid:-}" "${display_pid:-}" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

bash scripts/demo.sh "$work/demo" >/dev/null
start_private_display -screen 0 1280x1024x24
openbox >/dev/null 2>&1 &
wm_pid=$!
sleep 0.5

# window NAME: the id of the shown window whose title holds NAME, once it is mapped.
window() {
  local id
  for _ in $(seq 100); do
    id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1) && [ -n "$id" ] &&
      { echo "$id"; return; }
    sleep 0.1
  done
  echo "take_screenshots: no window \"$1\"" >&2
  return 1
}
# shoot ID FILE: the window with the frame the window manager gave it.
shoot() {
  local frame
  sleep 0.6
  frame=$(xwininfo -children -id "$1" | awk '/Parent window id/ { print $4 }')
  [ "$frame" = "$(xwininfo -root | awk '/Window id/ { print $4 }')" ] && frame=$1
  import -window "$frame" "$images/$2"
  echo "docs/images/$2: $(identify -format '%wx%h' "$images/$2")"
}
click() { xdotool mousemove --window "$1" "$2" "$3" click 1; }

(cd "$work/demo" && exec env SDL_AUDIODRIVER=dummy "$program" >/dev/null 2>&1) &
player_pid=$!

chooser=$(window "Titelliste")
click "$chooser" 150 15 # the drop-down: the demo list is its second entry
sleep 0.3
xdotool key Down Return
sleep 0.3
shoot "$chooser" chooser.png
click "$chooser" 80 72 # "Übernehmen"

main=$(window "Zufallsspieler")
click "$main" 20 102 # ">"
sleep 2
shoot "$main" main_window.png

click "$main" 67 102 # "Auswahl"
picker=$(window "Titel ausw")
shoot "$picker" title_picker.png
xdotool key Escape # the filter is empty: closes the picker

click "$main" 290 102 # "Verwalten"
manage=$(window "Liste verwalten")
click "$manage" 100 340 # the first title
shoot "$manage" management_window.png

click "$manage" 200 592 # "Übersicht aller Titel"
overview=$(window "Titelübersicht")
shoot "$overview" overview.png
xdotool key Escape

click "$manage" 200 552 # "Ändern" of the titles
dialog=$(window "Titel ändern")
shoot "$dialog" title_dialog.png
