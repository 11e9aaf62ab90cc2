#!/usr/bin/env bash
# Hostile input, with the time and memory each costs:
# - a FIFO nobody writes to and /dev/zero as a title list and as "Data.dat" (data_file_refusal,
#   the player's own loaders), and beside them a sparse 256 MB file of zeros, a regular file
#   within the size limit, which is read whole;
# - tonvaro-import on huge or hollow files, each alone: zeros named .mp3 (256 MB and 4 GB), an
#   ID3 tag followed by zeros, and real music padded with zeros up to 1.9 GB and 4 GB.
# Every large file is sparse (truncate), made in a temporary folder and removed at the end.
# Usage: bench/hostile_files.sh [BUILD_DIR]
set -euo pipefail
build=${1:-build}
bin=$build/bin
fixtures=$build/tests/import/fixtures
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
bash "$(dirname "$0")/../tests/import/make_fixtures.sh" "$fixtures"

echo "== as a title list and as Data.dat"
mkfifo "$work/pipe.dat"
ln -s /dev/zero "$work/zero.dat"
truncate -s 256M "$work/zeros256.dat"
"$bin/data_file_refusal" "$work/pipe.dat" "$work/zero.dat"
"$bin/data_file_refusal" "$work/zeros256.dat"

echo "== tonvaro-import, one file each"
padded() { cp "$fixtures/$1" "$work/$2"; truncate -s "$3" "$work/$2"; }
truncate -s 256M "$work/zeros 256M.mp3"
truncate -s 4G "$work/zeros 4G.mp3"
{ printf 'ID3\004\000\000\000\000\000\020'; head -c 16 /dev/zero; } >"$work/id3 then zeros 1G.mp3"
truncate -s 1G "$work/id3 then zeros 1G.mp3"
padded artist_only.mp3 "mp3 padded 1.9G.mp3" 1900M
padded artist_only.mp3 "mp3 padded 4G.mp3" 4G
padded umlauts.flac "flac padded 1.9G.flac" 1900M
padded album_artist_only.ogg "ogg padded 1.9G.ogg" 1900M
printf '%-24s %8s %10s  %s\n' file seconds "peak KB" result
for file in "$work"/*.mp3 "$work"/*.flac "$work"/*.ogg; do
  /usr/bin/time -f '%e %M' -o "$work/time" \
    "$bin/tonvaro-import" --dry-run "$work/list.dat" "$file" >"$work/out" 2>&1
  read -r seconds peak <"$work/time"
  added=$(sed -n 's/^Titel hinzugefügt: *//p' "$work/out")
  printf '%-24s %8s %10s  %s\n' "$(basename "$file")" "$seconds" "$peak" \
    "$([ "$added" = 1 ] && echo playable || echo 'not playable')"
done
