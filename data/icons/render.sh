#!/usr/bin/env bash
# Renders the icon's PNG sizes from tonvaro.svg (needs rsvg-convert from librsvg2-bin). The PNGs
# are kept in the repository: the window icon and the menus that cannot draw SVG use them.
set -euo pipefail
cd "$(dirname "$0")"
for size in 16 24 32 48 64 128 256; do
  rsvg-convert --width "$size" --height "$size" tonvaro.svg --output "tonvaro-$size.png"
done
