#!/usr/bin/env bash
# One command for a developer: install what is missing, build everything with warnings as
# errors, run the whole test suite (progress and failures on the terminal, the whole log in
# build/tests/ctest.log). Extra arguments go to ctest; $TONVARO_JOBS caps the parallel jobs.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
bash scripts/build.sh
bash scripts/ctest.sh "${TONVARO_BUILD_DIR:-build}" "$@"
