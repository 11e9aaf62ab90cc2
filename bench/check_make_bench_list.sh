#!/usr/bin/env bash
# make_bench_list's arguments: --help prints the usage and writes nothing; an unknown option or
# a count that is no number is refused with exit code 2, and no file is named after it.
# Usage: check_make_bench_list.sh MAKE_BENCH_LIST
set -euo pipefail
program=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
"$program" --help | grep -q '^usage:'
for args in "--verbose" "out.dat zwei" "out.dat 5 -1" "out.dat 0"; do
  status=0
  # shellcheck disable=SC2086 # the words are the arguments
  "$program" $args 2>/dev/null || status=$?
  [ "$status" -eq 2 ] || { echo "$args: exit $status, not 2" >&2; exit 1; }
done
[ -z "$(ls -A)" ] || { echo "files written: $(ls -A)" >&2; exit 1; }
"$program" out.dat 2 3 >/dev/null
grep -q '^Titel3 = ' out.dat
