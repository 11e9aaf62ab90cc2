#!/usr/bin/env bash
# Writes the sound library's fixture files into the folder given as $1: a few seconds each of
# deterministic signals in every format the player meets, plus broken files.
#   tone.*   a 1 kHz sine at half scale, 4 s, 44.1 kHz stereo (48 kHz for Opus)
#   click.*  silence with a 2 ms burst at 2.5 s, 4 s: its place shows where a seek lands
#   counter.* 4 s at 32 kHz, lossless: the left channel counts the frames (modulo 32768, less
#            16384), the right holds the file's tag (8000 in a, -8000 in b), so every frame heard
#            names its file and place
#   tone17k.flac  a 17 kHz sine at half scale, 2 s, 44.1 kHz 16-bit: the top octave
#   noise.flac    white noise, 2 s, 44.1 kHz 16-bit, and noise.raw its samples (s16le): what a
#            device at 44.1 kHz must get, bit for bit
#   noise24.flac  the same in 24 bits, and noise24.raw its samples (s32le)
set -euo pipefail
out=$1
stamp=$(sha1sum <"$0")
mkdir -p "$out"
cd "$out"
[ "$(cat .complete 2>/dev/null)" = "$stamp" ] && exit 0

ff() { ffmpeg -nostdin -hide_banner -loglevel error -y "$@"; }
half='0.5*sin(2*PI*1000*t)'
burst='if(between(t\,2.5\,2.502)\,0.8*sin(2*PI*3000*t)\,0)'
tone="aevalsrc=exprs=$half|$half:s=44100:d=4"
click="aevalsrc=exprs=$burst|$burst:s=44100:d=4"

ff -f lavfi -i color=c=blue:s=64x64:d=1 -frames:v 1 cover.png
for signal in tone click; do
  src=$([ "$signal" = tone ] && echo "$tone" || echo "$click")
  ff -f lavfi -i "$src" -c:a libmp3lame -b:a 128k "$signal.cbr.mp3"
  ff -f lavfi -i "$src" -c:a libmp3lame -q:a 4 "$signal.vbr.mp3"
  ff -f lavfi -i "$src" -c:a libmp3lame -q:a 4 -write_xing 0 "$signal.noxing.mp3"
  ff -f lavfi -i "$src" -c:a mp2 -b:a 192k "$signal.mp2"
  ff -f lavfi -i "$src" -c:a libvorbis -q:a 4 "$signal.ogg"
  ff -f lavfi -i "$src" -c:a libopus -b:a 96k "$signal.opus"
  ff -f lavfi -i "$src" -c:a flac "$signal.flac"
  ff -f lavfi -i "$src" -c:a pcm_s16le "$signal.wav"
  ff -f lavfi -i "$src" -c:a wmav2 -b:a 128k "$signal.wma"
  ff -f lavfi -i "$src" -c:a aac -b:a 128k "$signal.m4a"
  ff -f lavfi -i "$src" -c:a aac -b:a 128k -f adts "$signal.aac"
  # Less common shapes: high resolution, surround, video beside the audio, a cover picture.
  e=$([ "$signal" = tone ] && echo "$half" || echo "$burst")
  ff -f lavfi -i "aevalsrc=exprs=$e|$e:s=96000:d=4" -c:a flac -sample_fmt s32 "$signal.hires.flac"
  ff -f lavfi -i "aevalsrc=exprs=$e|$e|$e|$e|$e|$e:s=48000:d=4:c=5.1" -c:a aac "$signal.surround.m4a"
  ff -f lavfi -i "$src" -f lavfi -i color=c=red:s=64x64:r=25:d=4 -c:a aac -c:v mpeg4 -shortest \
    "$signal.video.mp4"
  ff -f lavfi -i "$src" -c:a libopus "$signal.mka"
  ff -f lavfi -i "$src" -c:a pcm_s16be "$signal.aiff"
  ff -f lavfi -i "$src" -c:a ac3 "$signal.ac3"
  ff -f lavfi -i "$src" -c:a alac "$signal.alac.m4a"
  ff -f lavfi -i "aevalsrc=exprs=$e:s=22050:d=4" -c:a libmp3lame -b:a 64k "$signal.mono.mp3"
  ff -f lavfi -i "$src" -i cover.png -map 0:a -map 1:v -c:a libmp3lame -c:v copy \
    -disposition:v attached_pic "$signal.cover.mp3"
done
counter() {  # counter TAG: the counter signal with that tag
  echo "aevalsrc=exprs=(mod(n\,32768)-16384)/32768|$1/32768:s=32000:d=4"
}
ff -f lavfi -i "$(counter 8000)" -c:a pcm_s16le counter.a.wav
ff -f lavfi -i "$(counter -8000)" -c:a flac -sample_fmt s16 counter.b.flac
ff -f lavfi -i "aevalsrc=exprs=0.5*sin(2*PI*17000*t)|0.5*sin(2*PI*17000*t):s=44100:d=2" \
  -c:a flac -sample_fmt s16 tone17k.flac
noise() { echo "anoisesrc=color=white:amplitude=0.5:seed=$1:sample_rate=44100:duration=2"; }
ff -filter_complex "$(noise 3)[l];$(noise 4)[r];[l][r]join=inputs=2:channel_layout=stereo" \
  -c:a flac -sample_fmt s16 noise.flac
ff -i noise.flac -f s16le noise.raw
ff -filter_complex "$(noise 5)[l];$(noise 6)[r];[l][r]join=inputs=2:channel_layout=stereo" \
  -c:a flac -sample_fmt s32 noise24.flac
ff -i noise24.flac -f s32le noise24.raw
# Mono at a rate that needs resampling to any mixing rate.
ff -f lavfi -i "aevalsrc=exprs=$half:s=22050:d=4" -c:a pcm_s16le tone.mono22k.wav

# Broken files: cut in the middle of a frame (the FLAC header still claims 4 s), empty, and bytes
# that are no audio at all.
size=$(stat -c %s tone.flac)
head -c $((size / 2)) tone.flac >truncated.flac
size=$(stat -c %s tone.cbr.mp3)
head -c $((size / 2 + 77)) tone.cbr.mp3 >truncated.cbr.mp3
size=$(stat -c %s tone.noxing.mp3)
head -c $((size / 2 + 77)) tone.noxing.mp3 >truncated.noxing.mp3
: >empty.mp3
head -c 40000 < <(yes 'Kein Ton, nur Text.') >garbage.mp3
# Headers that claim what no real file has, or far more than the file holds. The first two are
# the fuzzer's finds: a 3,863-byte WAV at 385,898,018 Hz and a 166-byte CRYO APC at 811,729,088 Hz.
le() {  # le VALUE BYTES: VALUE as BYTES little-endian bytes
  local i out=''
  for ((i = 0; i < $2; i++)); do out+=$(printf '\\x%02x' $((($1 >> (8 * i)) & 255))); done
  printf "$out"
}
filler() { head -c "$1" < <(yes 'Tonvaro'); }
wav() {  # wav FILE RATE CHANNELS CLAIMED_DATA_BYTES DATA_BYTES: 16-bit PCM
  local align=$(($3 * 2))
  {
    printf RIFF; le $((36 + $5)) 4; printf 'WAVEfmt '; le 16 4; le 1 2; le "$3" 2; le "$2" 4
    le $((($2 * align) & 0xffffffff)) 4; le "$align" 2; le 16 2; printf data; le "$4" 4
    filler "$5"
  } >"$1"
}
wav rate.wav 385898018 1 3819 3819
{ printf CRYO_APC1.20; le 1000 4; le 811729088 4; le 0 12; filler 134; } >rate.apc
wav rate768001.wav 768001 2 4000 4000
wav rate768000.wav 768000 2 4000 4000
wav rate2.wav 2 2 4000 4000
wav channels.wav 44100 100 4000 4000
wav duration.wav 44100 2 2000000000 4000
# An INFO entry that claims 1.4 GB behind the samples: FFmpeg sized a buffer by the claim.
{
  printf RIFF; le 4064 4; printf 'WAVEfmt '; le 16 4; le 1 2; le 2 2; le 44100 4; le 176400 4
  le 4 2; le 16 2; printf data; le 4000 4; filler 4000
  printf LIST; le $((0xf0000000)) 4; printf INFOISFT; le $((0x58000000)) 4; filler 8
} >info.wav
# A Xing header that counts four billion frames in front of about a second of them.
head -c 6000 tone.vbr.mp3 >duration.vbr.mp3
xing=$(grep -obUa Xing duration.vbr.mp3 | head -n 1 | cut -d: -f1)
printf '\xff\xff\xff\x00' | dd of=duration.vbr.mp3 bs=1 seek=$((xing + 8)) conv=notrunc status=none

# An ALAC cookie that claims 16,777,216 samples a frame: the decoder's buffers would follow it.
cp tone.alac.m4a framesize.alac.m4a
cookie=$(grep -obUa alac framesize.alac.m4a | sed -n 2p | cut -d: -f1)
printf '\x01\x00\x00\x00' | dd of=framesize.alac.m4a bs=1 seek=$((cookie + 8)) conv=notrunc status=none

# Damage in the middle of an MP3: the frames after it still play.
{ head -c 30000 tone.noxing.mp3; filler 3000; tail -c +30001 tone.noxing.mp3; } >damaged.noxing.mp3

# A picture: a file FFmpeg opens that holds no audio.
ff -f lavfi -i color=c=blue:s=16x16 -frames:v 1 picture.png
echo "$stamp" >.complete
