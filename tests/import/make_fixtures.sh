#!/usr/bin/env bash
# Writes the importer's fixture files into the folder given as $1: short tagged files, one per
# case of the tag table (the name says the case), plus files that are no audio.
set -euo pipefail
export LC_ALL=C  # byte lengths below
out=$1
stamp=$(sha1sum <"$0")
mkdir -p "$out"
cd "$out"
[ "$(cat .complete 2>/dev/null)" = "$stamp" ] && exit 0

ff() { ffmpeg -nostdin -hide_banner -loglevel error -y "$@"; }
tone() { ff -f lavfi -i "aevalsrc=exprs=0.5*sin(2*PI*440*t):s=44100:d=0.3" "$@"; }
mp3=(-c:a libmp3lame -b:a 64k)

tone "${mp3[@]}" -metadata artist="Nena" -metadata title="99 Luftballons" artist_only.mp3
tone "${mp3[@]}" -metadata album_artist="Die Band" -metadata title="Lied" album_artist_only.mp3
tone -c:a libvorbis -metadata album_artist="Ogg Band" -metadata title="Lied" album_artist_only.ogg
tone -c:a aac -metadata album_artist="M4a Band" -metadata title="Lied" album_artist_only.m4a
tone -c:a flac -metadata artist="Solo" -metadata album_artist="Sampler" -metadata title="Eins" \
  both_artists.flac
tone "${mp3[@]}" -metadata artist="   " -metadata album_artist="Ersatz" blank_artist.mp3
tone "${mp3[@]}" -map_metadata -1 no_tags.mp3
tone -c:a flac -metadata artist="Ohne Titel" "title_missing.live.flac"
tone -c:a flac -metadata artist="Die Ärzte" -metadata title="Männer sind Schweine" umlauts.flac
# ID3v1 only, in Latin-1 (ffmpeg writes no ID3v1 without ID3v2): title, artist, album, year,
# comment, genre, fields padded with NUL.
id3v1() { printf '%b' "$1"; head -c $((${2} - $(printf '%b' "$1" | wc -c))) /dev/zero; }
tone "${mp3[@]}" -map_metadata -1 -id3v2_version 0 id3v1_only.mp3
{ printf TAG; id3v1 'Stra\xdfe' 30; id3v1 'J\xfcrgen' 30; id3v1 '' 30; id3v1 '' 4; id3v1 '' 30
  printf '\xff'; } >>id3v1_only.mp3
tone -c:a libvorbis -metadata artist="東京事変" -metadata title="Ωmega € 🎵" outside_1252.ogg
tone "${mp3[@]}" -metadata artist="AC]DC" -metadata title="T.N.T." bracket.mp3
tone "${mp3[@]}" -metadata artist="optionen" -metadata title="Menü" options_artist.mp3
tone -c:a libvorbis -metadata artist="Zwei
Zeilen" -metadata title=$'Zeile1\r\nZeile2\tEnde' line_break.ogg
tone "${mp3[@]}" -metadata artist="The Beatles" -metadata title="Help" case_upper.mp3
tone "${mp3[@]}" -metadata artist="the beatles" -metadata title="Yesterday" case_lower.mp3
tone -c:a wmav2 -metadata artist="Wma Artist" -metadata title="Wma Titel" tagged.wma
# A title tag of 4,118 characters, as a real FLAC of a tag library's test data carries one.
tone -c:a flac -metadata artist="Lang" -metadata title="$(printf 'Titel%.0s' {1..822})Das Ende" \
  long_title.flac
tone -c:a pcm_s16le plain.wav
tone -c:a pcm_s16le -metadata artist="Wav Band" -metadata title="Wav Lied" tagged.wav
tone -c:a pcm_s16be -write_id3v2 1 -metadata artist="Aiff Band" -metadata title="Aiff Lied" \
  tagged.aiff
tone -c:a aac -f adts raw.aac

# Embedded pictures (title_artwork_test): the pictures themselves, then files that carry them.
ff -f lavfi -i color=c=red:s=8x8 -frames:v 1 front.png
ff -f lavfi -i color=c=yellow:s=8x8 -frames:v 1 back.png
ff -f lavfi -i color=c=green:s=8x8 -frames:v 1 -c:v mjpeg cover.jpg
tone -i back.png -i front.png -map 0:a -map 1:v -map 2:v "${mp3[@]}" -c:v copy -id3v2_version 3 \
  -metadata album="Grün" -metadata:s:v:0 comment="Cover (back)" \
  -metadata:s:v:1 comment="Cover (front)" art_front_second.mp3
tone -i front.png -map 0:a -map 1:v -c:a flac -c:v copy -disposition:v attached_pic \
  -metadata album="Flac Album" art.flac
tone -i cover.jpg -map 0:a -map 1:v -c:a aac -c:v copy -disposition:v attached_pic \
  -metadata album="M4a Album" art.m4a
# Ogg keeps pictures as FLAC picture blocks in a comment, which ffmpeg writes as given.
be32() { printf "$(printf '\\x%02x\\x%02x\\x%02x\\x%02x' $(($1 >> 24 & 255)) $(($1 >> 16 & 255)) \
  $(($1 >> 8 & 255)) $(($1 & 255)))"; }
picture_block() { # FILE: type 3 (front cover), "image/png", no description, 8x8, 24 bits
  { be32 3; be32 9; printf image/png; be32 0; be32 8; be32 8; be32 24; be32 0
    be32 "$(wc -c <"$1")"; cat "$1"; } | base64 -w0; }
tone -c:a libvorbis -metadata album="Ogg Album" \
  -metadata METADATA_BLOCK_PICTURE="$(picture_block front.png)" art.ogg
printf 'https://example.org/cover.png' >link.txt
tone -c:a libvorbis -metadata METADATA_BLOCK_PICTURE="$(picture_block link.txt)" art_link.ogg

# No audio: a text renamed to .mp3, an empty file, a picture, a picture renamed to .mp3.
head -c 20000 < <(yes 'Kein Ton, nur Text.') >text_renamed.mp3
: >empty.mp3
ff -f lavfi -i color=c=blue:s=16x16 -frames:v 1 picture.png
cp picture.png picture_renamed.mp3
echo "$stamp" >.complete
