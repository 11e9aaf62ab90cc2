#!/usr/bin/env bash
# Configures build/ (or $TONVARO_BUILD_DIR) with warnings as errors and builds in it.
#   build.sh player   only what `cmake --install` puts in place: the player and its sound
#                     library (tonvaro, tonvaro-sound and the decoder module tonvaro-decoder
#                     that the library loads), tonvaro-import and the manual pages; a new
#                     folder is configured without tests and benchmarks, which need more packages
#   build.sh          everything, tests and benchmarks included
# The two differ in nothing that the player's objects are compiled with, so switching from one
# to the other builds only what is missing. $TONVARO_JOBS caps the parallel jobs.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${TONVARO_BUILD_DIR:-build}
jobs=(-j "${TONVARO_JOBS:-$(nproc)}")
cache=$build/CMakeCache.txt

configure() {
  if [ -f "$cache" ]; then
    cmake -S . -B "$build" "$@" >/dev/null
  else
    cmake -S . -B "$build" -G Ninja "$@" >/dev/null
  fi
}
has() { grep -qsx "$1" "$cache"; }

source scripts/quiet_build.sh

case "${1:-all}" in
  player)
    [ -f "$cache" ] || configure -DTONVARO_WERROR=ON -DBUILD_TESTING=OFF -DTONVARO_BENCH=OFF
    run_build "$build" "${jobs[@]}" --target tonvaro tonvaro-sound tonvaro-decoder tonvaro-import \
      tonvaro-manuals
    ;;
  all)
    if ! has 'TONVARO_WERROR:BOOL=ON' || ! has 'BUILD_TESTING:BOOL=ON' ||
      ! has 'TONVARO_BENCH:BOOL=ON'; then
      configure -DTONVARO_WERROR=ON -DBUILD_TESTING=ON -DTONVARO_BENCH=ON
    fi
    run_build "$build" "${jobs[@]}"
    ;;
  *)
    echo "usage: $0 [player]" >&2
    exit 2
    ;;
esac
