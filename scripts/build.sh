#!/usr/bin/env bash
# Configures and builds Tonvaro in build/ (or $TONVARO_BUILD_DIR); extra arguments go to cmake.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${TONVARO_BUILD_DIR:-build}
if [ ! -f "$build/CMakeCache.txt" ] || [ $# -gt 0 ]; then
  cmake -S . -B "$build" -G Ninja "$@"
fi
cmake --build "$build"
