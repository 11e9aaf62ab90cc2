#!/usr/bin/env bash
# ctest.sh BUILD [CTEST-ARGS...]: runs ctest in the build folder BUILD with the output of failed
# tests. The terminal gets the progress (a line at each tenth of the tests), every test that did
# not pass with its output, and the summary; the whole of ctest's output goes to
# BUILD/tests/ctest.log. The exit status is ctest's. $TONVARO_JOBS caps the parallel tests.
set -euo pipefail
build=$1
shift
mkdir -p "$build/tests"
log=$build/tests/ctest.log
set +e
ctest --test-dir "$build" --output-on-failure -j "${TONVARO_JOBS:-$(nproc)}" "$@" 2>&1 |
  tee "$log" |
  awk '
    /^ *Start +[0-9]+: / || /^Internal ctest changing into directory/ { next }
    match($0, /^ *[0-9]+\/[0-9]+ Test +#[0-9]+: /) {
      split($1, count, "/")
      if ($0 ~ / Passed +[0-9.]+ sec$/) {
        step = int(count[1] * 10 / count[2])
        if (step > shown) {
          shown = step
          printf "ctest: %d of %d tests done\n", count[1], count[2]
          fflush()
        }
        next
      }
    }
    { print; fflush() }
  '
status=$?  # ctest's: tee and awk end with 0
set -e
echo "ctest: the whole log is in $log"
exit "$status"
