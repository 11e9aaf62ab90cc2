#!/usr/bin/env bash
# The end of the program with a large list: a private Xvfb with openbox, a generated list loaded
# through the chooser, then SIGTERM (the logout's end, which saves as the close box does) and the
# time until no window of it is on screen and until the process has gone, next to the time of
# one save of the same list (list_file_bench). Sound through SDL's dummy driver.
# Usage: bench/measure_close.sh [BUILD_DIR] [RUNS] [ARTISTS] [TITLES]
#   1,000,000 titles: bench/measure_close.sh build 3 50000 20
#   TONVARO_CLOSE_PROGRAM=<other tonvaro> measures another build with the same list.
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
runs=${2:-3}
artists=${3:-5000}
titles=${4:-20}
program=${TONVARO_CLOSE_PROGRAM:-$build/bin/tonvaro}
program_dir=$(cd "$(dirname "$program")" && pwd)
cd "$(dirname "$0")/.."
work=$(mktemp -d)
source bench/program_on_xvfb.sh
trap 'stop_display; wait 2>/dev/null || true; rm -rf "$work"' EXIT
start_display

"$build/bin/make_bench_list" "$work/liste.dat" "$artists" "$titles"
printf '[List0]\nName = Liste\nPath = liste.dat\n' >"$work/Data.dat"
"$build/bin/list_file_bench" "$work/liste.dat" "$work/copy.dat" 2>&1 | grep '^save:' |
  sed 's/^/one save (list_file_bench): /'
rm -f "$work/copy.dat"

export SDL_AUDIODRIVER=dummy XDG_STATE_HOME=$work/state
closes=() hidden=()
for run in $(seq "$runs"); do
  load_first_list "$work"
  # The load has ended when the main window shows; let it settle.
  sleep 2
  start=$(date +%s%N)
  kill -TERM "$program_pid"
  # xdotool's own start (a few ms) bounds how finely the windows' end is seen.
  while xdotool search --onlyvisible --pid "$program_pid" >/dev/null 2>&1; do :; done
  gone=$(date +%s%N)
  while kill -0 "$program_pid" 2>/dev/null; do sleep 0.005; done
  end=$(date +%s%N)
  wait "$program_pid" 2>/dev/null || true
  program_pid=
  closes+=($(((end - start) / 1000000)))
  hidden+=($(((gone - start) / 1000000)))
  echo "run $run: SIGTERM to no window $(((gone - start) / 1000000)) ms, to exit $(((end - start) / 1000000)) ms"
done
median() { printf '%s\n' "$@" | sort -n | sed -n "$((($# + 1) / 2))p"; }
echo "no window: median $(median "${hidden[@]}") ms; exit: median $(median "${closes[@]}") ms; of $runs runs"
