#!/usr/bin/env bash
# Measures load + save of a generated title list (ARTISTS x TITLES, 5,000 x 20 unless given)
# against the read-split-write floor and the durable copy of the same bytes (the floor of the
# peak memory), whole process, with /usr/bin/time, then the medians of list_file_bench's own load
# and save times and its memory after each. Each save after the first replaces the list saved
# before, as the player's saves do. 1,000,000 titles: measure_list_file.sh build 3 50000 20
# Usage: bench/measure_list_file.sh [BUILD_DIR] [RUNS] [ARTISTS] [TITLES]
set -euo pipefail
build=${1:-build}
runs=${2:-5}
artists=${3:-5000}
titles=${4:-20}
bin=$build/bin
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$bin/make_bench_list" "$work/list.dat" "$artists" "$titles"
measure() {
  local name=$1
  shift
  for _ in $(seq "$runs"); do
    /usr/bin/time -f "$name: %e s wall, %U s user, %S s system, %M KB peak" "$@" >/dev/null
  done
}
measure "read-split-write floor" "$bin/read_split_write" "$work/list.dat" "$work/floor.dat"
measure "durable copy floor" "$bin/durable_copy" "$work/list.dat" "$work/copy.dat"
measure "list_file_bench" "$bin/list_file_bench" "$work/list.dat" "$work/out.dat"
# Parse-only reference, where libinih-dev is installed.
if [ -x "$bin/inih_parse" ]; then
  measure "inih parse only" "$bin/inih_parse" "$work/list.dat"
fi
for _ in $(seq "$runs"); do
  "$bin/list_file_bench" "$work/list.dat" "$work/out.dat"
done | awk '
  /^titles:/ { shape = $0 }
  /^peak after|^resident after/ { memory = memory $0 "\n" }
  /^load:/ { load[++n] = $2 }
  /^save:/ { save[++m] = $2 }
  function median(a, count,   i, j, t) {
    for (i = 2; i <= count; i++) {
      t = a[i]
      for (j = i - 1; j >= 1 && a[j] > t; j--) a[j + 1] = a[j]
      a[j + 1] = t
    }
    return count % 2 ? a[(count + 1) / 2] : (a[count / 2] + a[count / 2 + 1]) / 2
  }
  END {
    print shape
    printf "%s", memory
    printf "load: median %.1f ms of %d runs\nsave: median %.1f ms of %d runs\n",
           median(load, n), n, median(save, m), m
  }'
