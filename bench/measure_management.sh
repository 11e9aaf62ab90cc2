#!/usr/bin/env bash
# The management window on QtGui offscreen with a generated 5,000 x 20 title list, and with one
# artist of 5,000 titles (the largest refill). Usage: bench/measure_management.sh [BUILD_DIR] [ROUNDS]
set -euo pipefail
build=${1:-build}
rounds=${2:-10}
bin=$build/bin
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$bin/make_bench_list" "$work/list.dat" >/dev/null
"$bin/make_bench_list" "$work/one.dat" 1 5000 >/dev/null
# Qt's offscreen platform notes every activation on stderr; the figures are on stdout.
QT_QPA_PLATFORM=offscreen "$bin/management_bench" "$work/list.dat" "$rounds" 2>/dev/null
QT_QPA_PLATFORM=offscreen "$bin/management_bench" "$work/one.dat" "$rounds" 2>/dev/null
