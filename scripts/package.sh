#!/usr/bin/env bash
# Builds the Debian package: installs what building the player and packaging need (deps.sh
# package), makes a release build without tests and benchmarks in build-package/ (or
# $TONVARO_PACKAGE_DIR), then `cpack -G DEB`, and shows what lintian finds in the package when
# lintian is installed (it is one of the test tools; on its own it costs 140 packages). Install
# the result as root with `apt install ./build-package/tonvaro_*.deb`. apt's log goes to the
# package's build folder.
# $TONVARO_JOBS caps the parallel jobs.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${TONVARO_PACKAGE_DIR:-build-package}
TONVARO_DEPS_LOG_DIR=$build bash scripts/deps.sh package
# CI builds this configuration with warnings as errors ($TONVARO_WERROR=ON), as the test build.
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
  -DTONVARO_BENCH=OFF -DTONVARO_WERROR="${TONVARO_WERROR:-OFF}" >/dev/null
source scripts/quiet_build.sh
run_build "$build" -j "${TONVARO_JOBS:-$(nproc)}"
rm -f "$build"/tonvaro_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
deb=$(ls "$build"/tonvaro_*.deb)
echo "package: $deb"
if command -v lintian >/dev/null; then
  lintian --fail-on error,warning "$deb"
  echo "package: lintian found nothing to warn of"
else
  echo "package: lintian is not installed, so the package was not checked (bash scripts/deps.sh" \
    "installs it with the test tools)"
fi
