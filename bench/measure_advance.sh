#!/usr/bin/env bash
# Times one move on from a played title on a generated 5,000 x 20 title list.
# Usage: bench/measure_advance.sh [BUILD_DIR] [benchmark flags]
set -euo pipefail
build=${1:-build}
shift || true
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$build/bin/make_bench_list" "$work/list.dat"
"$build/bin/advance_bench" "$work/list.dat" "$@"
