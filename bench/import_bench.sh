#!/usr/bin/env bash
# Times tonvaro-import on a generated collection, on a warm cache: FILES copies (10,000 by
# default) of eight short files that ffmpeg writes with tags (-metadata) in five formats, two of
# them untagged so that folder and file names give the artist and title. Prints, per run, the
# import into an empty list and the same import again (nothing to add), then the medians.
# Usage: bench/import_bench.sh [BUILD_DIR] [FILES] [RUNS]
set -euo pipefail
build=${1:-build}
files=${2:-10000}
runs=${3:-5}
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
"$bin/import_make_collection" "$work/music" "$files" "$work"/base/*
echo "collection: $files files in $(find "$work/music" -mindepth 1 -type d | wc -l) folders," \
  "$(du -sh "$work/music" | cut -f1)"

# Warm the cache: every file read once.
"$bin/tonvaro-import" --dry-run "$work/warm.dat" "$work/music" >/dev/null

# The wall-clock seconds of the command; its output goes to $work/out.
seconds() { /usr/bin/time -f %e -o "$work/time" "$@" >"$work/out"; cat "$work/time"; }
first=()
again=()
for run in $(seq "$runs"); do
  rm -f "$work/list.dat"
  first+=("$(seconds "$bin/tonvaro-import" "$work/list.dat" "$work/music")")
  cp "$work/out" "$work/first.out"
  again+=("$(seconds "$bin/tonvaro-import" "$work/list.dat" "$work/music")")
  echo "run $run: into an empty list ${first[-1]} s, again (nothing to add) ${again[-1]} s"
done
echo "what the import into an empty list printed:"
sed 's/^/  /' "$work/first.out"
median() { printf '%s\n' "$@" | sort -g | awk '{ a[NR] = $1 } END { print (NR % 2) ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2 }'; }
echo "median: into an empty list $(median "${first[@]}") s, again $(median "${again[@]}") s" \
  "(budget: 3 s and 1 s)"
