#!/usr/bin/env bash
# One command for a developer: install what is missing, build everything with warnings as
# errors, run the whole test suite. Extra arguments go to ctest; $TONVARO_JOBS caps the
# parallel jobs.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
bash scripts/build.sh
ctest --test-dir "${TONVARO_BUILD_DIR:-build}" --output-on-failure \
  -j "${TONVARO_JOBS:-$(nproc)}" "$@"
