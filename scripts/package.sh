#!/usr/bin/env bash
# Builds the Debian package: a release build without tests and benchmarks in build-package/ (or
# $TONVARO_PACKAGE_DIR), then `cpack -G DEB`. Install the result with
# `sudo apt install ./build-package/tonvaro_*.deb`.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
build=${TONVARO_PACKAGE_DIR:-build-package}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
  -DTONVARO_BENCH=OFF
cmake --build "$build"
(cd "$build" && cpack -G DEB)
