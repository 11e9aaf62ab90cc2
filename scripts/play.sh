#!/usr/bin/env bash
# One command for a user: install what the player needs, build it (and tonvaro-import and the
# manual pages, so that `cmake --install build` works afterwards), and start it in a working
# folder, which holds its "Data.dat" and title lists.
#   play.sh          in build/demo/, written with a demo list of free music when it is missing
#   play.sh FOLDER   in FOLDER; a FOLDER that does not exist yet gets the demo too
set -euo pipefail
if [ $# -gt 1 ]; then
  echo "usage: $0 [FOLDER]" >&2
  exit 2
fi
folder=${1:+$(realpath -m -- "$1")}
cd "$(dirname "$0")/.."
build=$(realpath -m -- "${TONVARO_BUILD_DIR:-build}")
folder=${folder:-$build/demo}

# Only the packages need root: as root in a user's clone, the build, the demo and the player are
# the clone owner's (scripts/tree_owner.sh), so that nothing in the tree becomes root's.
source scripts/tree_owner.sh
bash scripts/deps.sh player
as_tree_owner bash scripts/build.sh player
if [ ! -e "$folder" ]; then
  as_tree_owner bash scripts/demo.sh "$folder"
  echo "play: demo written to $folder"
fi
echo "play: starting the player in $folder"
# The chooser opens on its hint, not on a list, and Enter there ends the program.
choice='a title list in the drop-down first (or register one with "Neu")'
if grep -qs '^Name = Demo: freie Musik aus Debian' "$folder/Data.dat"; then
  choice='the demo list in the drop-down first'
fi
echo "play: in its first window, pick $choice; Enter before that ends the player"
as_tree_owner sh -c 'cd "$1" && exec "$2"' play "$folder" "$build/bin/tonvaro"
