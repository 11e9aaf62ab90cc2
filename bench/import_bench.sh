#!/usr/bin/env bash
# Times tonvaro-import on generated collections against its floor, TagLib's own FileRef over the
# same files (import_taglib_floor: a walk, the audio properties and the three tags, nothing
# checked, no list). Each collection is FILES copies of eight short files that ffmpeg writes with
# tags (-metadata) in five formats, two of them untagged so that folder and file names give the
# artist and title. Warm: every file read once before. Cold: the files' page cache dropped before
# each run (import_evict; folders and inodes stay cached). The two programs run in turn, RUNS
# times each; printed: the medians, and the import's ratio to the floor (goal: at most 1.2).
# Also the import again with nothing to add, warm.
# Usage: bench/import_bench.sh [BUILD_DIR] [FILES...] (default 10000 50000; RUNS=5)
set -euo pipefail
build=${1:-build}
shift || true
counts=("$@")
[ ${#counts[@]} -gt 0 ] || counts=(10000 50000)
runs=${RUNS:-5}
bin=$build/bin
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

ff() { ffmpeg -nostdin -hide_banner -loglevel error -y "$@"; }
tone() { ff -f lavfi -i "aevalsrc=exprs=0.3*sin(2*PI*$1*t):s=44100:d=1" "${@:2}"; }
mkdir "$work/base"
cd "$work/base"
tone 440 -c:a libmp3lame -b:a 64k -metadata artist="Nena" -metadata title="Irgendwie" a.mp3
tone 550 -c:a libmp3lame -b:a 64k -metadata album_artist="Die Band" -metadata title="Lied" b.mp3
tone 660 -c:a libvorbis -metadata artist="Die Ärzte" -metadata title="Männer" c.ogg
tone 770 -c:a flac -metadata artist="Solo" -metadata title="Eins" d.flac
tone 880 -c:a aac -metadata artist="Quartett" -metadata title="Vier" e.m4a
tone 990 -c:a libopus -metadata artist="Opus" -metadata title="Fünf" f.opus
tone 330 -c:a libmp3lame -b:a 64k -map_metadata -1 g.mp3
tone 220 -c:a flac -map_metadata -1 h.flac
cd - >/dev/null

# The wall-clock seconds of the command; its output goes to $work/out.
seconds() { /usr/bin/time -f %e -o "$work/time" "$@" >"$work/out"; cat "$work/time"; }
median() { printf '%s\n' "$@" | sort -g | awk '{ a[NR] = $1 } END { print (NR % 2) ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2 }'; }

for files in "${counts[@]}"; do
  music=$work/music$files
  "$bin/import_make_collection" "$music" "$files" "$work"/base/*
  echo "collection: $files files in $(find "$music" -mindepth 1 -type d | wc -l) folders," \
    "$(du -sh "$music" | cut -f1)"
  for cache in warm cold; do
    floor=()
    ours=()
    again=()
    "$bin/import_taglib_floor" "$music" >/dev/null  # warms the cache, and the folders for cold
    for run in $(seq "$runs"); do
      [ "$cache" = cold ] && "$bin/import_evict" "$music" 2>/dev/null
      floor+=("$(seconds "$bin/import_taglib_floor" "$music")")
      rm -f "$work/list.dat"
      [ "$cache" = cold ] && "$bin/import_evict" "$music" 2>/dev/null
      ours+=("$(seconds "$bin/tonvaro-import" "$work/list.dat" "$music")")
      if [ "$cache" = warm ]; then
        again+=("$(seconds "$bin/tonvaro-import" "$work/list.dat" "$music")")
      fi
    done
    f=$(median "${floor[@]}")
    o=$(median "${ours[@]}")
    line="$files files, $cache: floor $f s, tonvaro-import $o s, ratio $(awk -v o="$o" -v f="$f" 'BEGIN { printf "%.2f", o / f }')"
    [ "$cache" = warm ] && line+=", again (nothing to add) $(median "${again[@]}") s"
    echo "$line   (floor: ${floor[*]}; import: ${ours[*]})"
  done
  rm -rf "$music"
done
