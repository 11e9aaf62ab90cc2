#!/usr/bin/env bash
# ctest.sh BUILD [CTEST-ARGS...]: runs ctest in the build folder BUILD. The terminal gets the
# progress (a line at each tenth of the tests), every test that did not pass with its output,
# every test that skipped itself with its reason, and the summary; the whole of ctest's output
# goes to BUILD/tests/ctest.log. The exit status is ctest's. $TONVARO_JOBS caps the parallel tests.
set -euo pipefail
build=$1
shift
mkdir -p "$build/tests"
log=$build/tests/ctest.log
set +e
# Verbose, so that the output of a test that skipped itself (which ctest counts as passed) is
# there to find its reason in; each of its lines starts with the test's number.
ctest --test-dir "$build" -V -j "${TONVARO_JOBS:-$(nproc)}" "$@" 2>&1 |
  tee "$log" |
  awk '
    function flush_skip(name) {
      if (reason[number] != "") {
        printf "ctest: skipped %s: %s\n", name, reason[number]
        skipped++
      }
    }
    # What ctest says before the first test, and the list of passed tests at the end.
    /^(UpdateCTestConfiguration|Parse Config file|Test project|Constructing a list|Done constructing|Updating test list|Added [0-9]+ tests|Checking test dependency|Internal ctest changing)/ { next }
    # The start of a test: "test N", "Start N: name", and a blank line.
    /^test [0-9]+$/ || /^ *Start +[0-9]+: / { starting = 1; next }
    starting && /^$/ { starting = 0; next }
    { starting = 0 }
    /^The following tests passed:$/ { in_passed = 1; next }
    in_passed && /^\t/ { next }
    { in_passed = 0 }
    match($0, /^[0-9]+: /) {
      n = substr($0, 1, RLENGTH - 2)
      text = substr($0, RLENGTH + 1)
      output[n] = output[n] text "\n"
      # GoogleTest: "file:line: Skipped", the reason on the lines after, then "[  SKIPPED ]".
      if (text ~ /: Skipped$/) { in_reason[n] = 1; next }
      if (text ~ /^\[  SKIPPED \]/) { in_reason[n] = 0; next }
      if (in_reason[n] && text != "") { reason[n] = reason[n] (reason[n] == "" ? "" : " ") text }
      next
    }
    match($0, /^ *[0-9]+\/[0-9]+ Test +#[0-9]+: /) {
      split($1, count, "/")
      number = $0
      sub(/^ *[0-9]+\/[0-9]+ Test +#/, "", number)
      sub(/:.*/, "", number)
      if ($0 ~ / Passed +[0-9.]+ sec$/) {
        name = $0
        sub(/^ *[0-9]+\/[0-9]+ Test +#[0-9]+: /, "", name)
        sub(/ \.*  *Passed.*$/, "", name)
        flush_skip(name)
      } else {
        print
        printf "%s", output[number]
      }
      delete output[number]
      delete reason[number]
      step = int(count[1] * 10 / count[2])
      if (step > shown) {
        shown = step
        printf "ctest: %d of %d tests done\n", count[1], count[2]
      }
      fflush()
      next
    }
    { print; fflush() }
    END { if (skipped) printf "ctest: %d of the passed tests skipped themselves (reasons above)\n", skipped }
  '
status=$?  # ctest's: tee and awk end with 0
set -e
echo "ctest: the whole log is in $log"
exit "$status"
