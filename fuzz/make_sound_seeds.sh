#!/usr/bin/env bash
# Writes the sound decoder's seeds into fuzz/corpus/fuzz_sound_decoder: one small file of each
# container and codec the decoder plays, at 44.1 kHz (48 kHz for Opus), a few frames long, so
# that every input stays a few kilobytes and the fuzzer's length limit small. The hostile-*
# seeds there are the fuzzer's own finds and are kept.
set -euo pipefail
out=$(cd "$(dirname "$0")" && pwd)/corpus/fuzz_sound_decoder
mkdir -p "$out"
cd "$out"
rm -f seed.* seed-*

ff() { ffmpeg -nostdin -hide_banner -loglevel error -y -bitexact "$@"; }
signal() {  # signal RATE SECONDS: a different tone on each channel
  echo "aevalsrc=exprs=0.5*sin(2*PI*1000*t)|0.3*sin(2*PI*500*t):s=$1:d=$2"
}
lossy=$(signal 44100 0.15)
lossless=$(signal 44100 0.02)

ff -f lavfi -i "$lossy" -c:a libmp3lame -b:a 32k seed.cbr.mp3
ff -f lavfi -i "$lossy" -c:a libmp3lame -q:a 9 seed.vbr.mp3
ff -f lavfi -i "$lossy" -c:a libmp3lame -b:a 32k -write_xing 0 seed.noxing.mp3
ff -f lavfi -i "$lossy" -c:a mp2 -b:a 64k seed.mp2
ff -f lavfi -i "$lossy" -c:a libvorbis -q:a 0 seed.ogg
ff -f lavfi -i "$(signal 48000 0.15)" -c:a libopus -b:a 16k seed.opus
ff -f lavfi -i "$lossy" -c:a libopus -b:a 16k seed.mka
ff -f lavfi -i "$lossy" -c:a wmav2 -b:a 32k seed.wma
ff -f lavfi -i "$lossy" -c:a aac -b:a 32k seed.m4a
ff -f lavfi -i "$lossy" -c:a aac -b:a 32k -f adts seed.aac
ff -f lavfi -i "$lossy" -c:a ac3 -b:a 64k seed.ac3
ff -f lavfi -i "$lossless" -c:a pcm_s16le seed.wav
ff -f lavfi -i "$(signal 44100 0.01)" -c:a pcm_s24le seed.s24.wav
ff -f lavfi -i "$lossless" -c:a pcm_s16be seed.aiff
ff -f lavfi -i "$lossless" -c:a alac seed.alac.m4a
ff -f lavfi -i "$lossless" -c:a flac seed.flac

# The FLAC muxer reserves 8 kB of padding for tags: the seed goes without.
python3 - seed.flac <<'PY'
import sys
path = sys.argv[1]
data = open(path, 'rb').read()
at, blocks = 4, []
while True:
    head = data[at]
    size = int.from_bytes(data[at + 1:at + 4], 'big')
    blocks.append((head & 0x7f, data[at + 4:at + 4 + size]))
    at += 4 + size
    if head & 0x80:
        break
kept = [block for block in blocks if block[0] != 1]
out = b'fLaC'
for i, (kind, body) in enumerate(kept):
    out += bytes([kind | (0x80 if i == len(kept) - 1 else 0)]) + len(body).to_bytes(3, 'big') + body
open(path, 'wb').write(out + data[at:])
PY

# The harness resamples to 44.1 kHz an input whose last byte is a multiple of 8: the 48 kHz seeds
# once more with a zero byte behind their end, which the demuxers pass over.
for seed in seed.opus seed.mka; do
  cat "$seed" <(printf '\0') >"seed.44k.${seed#seed.}"
done
