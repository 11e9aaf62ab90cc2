#!/usr/bin/env bash
# Measures load + save of a generated 5,000 x 20 title list against the read-split-write floor,
# whole process, with /usr/bin/time. Usage: bench/measure_list_file.sh [BUILD_DIR] [RUNS]
set -euo pipefail
build=${1:-build}
runs=${2:-5}
bin=$build/bin
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$bin/make_bench_list" "$work/list.dat"
measure() {
  local name=$1
  shift
  for _ in $(seq "$runs"); do
    /usr/bin/time -f "$name: %e s wall, %U s user, %S s system, %M KB peak" "$@" >/dev/null
  done
}
measure "read-split-write floor" "$bin/read_split_write" "$work/list.dat" "$work/floor.dat"
measure "list_file_bench" "$bin/list_file_bench" "$work/list.dat" "$work/out.dat"
# Parse-only reference, where libinih-dev is installed.
if [ -x "$bin/inih_parse" ]; then
  measure "inih parse only" "$bin/inih_parse" "$work/list.dat"
fi
"$bin/list_file_bench" "$work/list.dat" "$work/out.dat"
