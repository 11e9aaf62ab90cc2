#!/usr/bin/env bash
# One command for a developer: install what is missing, build everything with warnings as
# errors, run the whole test suite (progress and failures on the terminal, the whole log in
# build/tests/ctest.log). Extra arguments go to ctest; $TONVARO_JOBS caps the parallel jobs.
set -euo pipefail
cd "$(dirname "$0")/.."
# As root in a user's clone only the packages are root's (scripts/tree_owner.sh).
source scripts/tree_owner.sh
bash scripts/deps.sh
as_tree_owner bash scripts/build.sh
as_tree_owner bash scripts/ctest.sh "${TONVARO_BUILD_DIR:-build}" "$@"
