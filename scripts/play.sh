#!/usr/bin/env bash
# One command for a user: install what is missing, build, start the player.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
bash scripts/build.sh
exec build/bin/tonvaro "$@"
