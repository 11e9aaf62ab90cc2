#!/usr/bin/env bash
# One command for a developer: install what is missing, build with warnings as errors, run the
# whole test suite.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
build=${TONVARO_BUILD_DIR:-build}
if ! grep -qs '^TONVARO_WERROR:BOOL=ON' "$build/CMakeCache.txt"; then
  cmake -S . -B "$build" -G Ninja -DTONVARO_WERROR=ON
fi
cmake --build "$build"
ctest --test-dir "$build" --output-on-failure -j "$(nproc)"
