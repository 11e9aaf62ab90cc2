# Sourced by the benchmarks that run the program itself (and a peer) with windows, after
# private_sound_server.sh: a private Xvfb with openbox, the program's list files, and the program
# started on a list and playing.
#   start_all                       start_server and start_display, with a trap on EXIT that
#                                   stops them and the program (and $peer_pid, where set) and
#                                   removes $work
#   start_display, stop_display     the display and its window manager (DISPLAY is exported)
#   write_list FOLDER TITEL:FILE:STARTOFFSET:ENDOFFSET...
#                                   "liste.dat" (mode 2 at 100 %, so every sample passes
#                                   unchanged; each title plays once: back to position 10 with
#                                   MaxPos 0) and "Data.dat" registering it, in Windows-1252 as the
#                                   program writes them
#   load_first_list FOLDER          the program in $program_dir, in FOLDER; xdotool chooses the
#                                   first list in the chooser and accepts it; sets program_pid and
#                                   main_window once the main window shows
#   start_program FOLDER            load_first_list, then '>' pressed
display_pid= wm_pid= program_pid= peer_pid= main_window=

start_all() {
  trap stop_all EXIT
  start_server
  start_display
}

stop_all() {
  [ -z "$peer_pid" ] || kill "$peer_pid" 2>/dev/null || true
  stop_display
  stop_server
  wait 2>/dev/null || true
  rm -rf "$work"
}

start_display() {
  source scripts/private_display.sh
  start_private_display -screen 0 1280x1024x24
  openbox >/dev/null 2>&1 &
  wm_pid=$!
  sleep 0.5
}

stop_display() {
  [ -z "$program_pid" ] || kill "$program_pid" 2>/dev/null || true
  [ -z "$wm_pid" ] || kill "$wm_pid" 2>/dev/null || true
  [ -z "$display_pid" ] || kill "$display_pid" 2>/dev/null || true
  program_pid= wm_pid= display_pid=
}

write_list() {
  local folder=$1 i=1 entry titel file start end
  shift
  {
    printf '[Optionen]\nWindowX = -65535\nWindowY = -65535\nMaxPos = 0\nlastPos = 10\n'
    printf 'Lautst\xe4rke Global = 100\nLautst\xe4rke Einstellung = 2\n[Generator]\n'
    for entry in "$@"; do
      IFS=: read -r titel file start end <<<"$entry"
      printf 'Titel%d = %s\nID%d = \nVideoSharingID%d = 0\nPosition%d = 0\n' $i "$titel" $i $i $i
      printf 'StartOffset%d = %d\nEndOffset%d = %d\nPriorit\xe4t%d = 0\nFormat%d = 2\n' \
        $i "$start" $i "$end" $i $i
      printf 'Lautst\xe4rke%d = 0\nPath%d = %s\n' $i $i "$folder/$file"
      i=$((i + 1))
    done
  } >"$folder/liste.dat"
  printf '[List0]\nName = Liste\nPath = liste.dat\n' >"$folder/Data.dat"
}

load_first_list() {
  local chooser
  (cd "$1" && exec "$program_dir/tonvaro") >"$work/program.log" 2>&1 &
  program_pid=$!
  chooser=$(xdotool search --sync --onlyvisible --pid "$program_pid" --name Titelliste | head -n 1)
  xdotool windowactivate --sync "$chooser"
  xdotool key Down
  sleep 0.2
  xdotool key Return
  main_window=$(xdotool search --sync --onlyvisible --pid "$program_pid" --name Zufallsspieler |
    head -n 1)
}

start_program() {
  load_first_list "$1"
  xdotool mousemove --window "$main_window" 20 102 click 1
}
