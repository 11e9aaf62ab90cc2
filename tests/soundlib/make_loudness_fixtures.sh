#!/usr/bin/env bash
# Writes the loudness fixtures into the folder given as $1, and beside them reference.txt: what
# ffmpeg's own EBU R128 meter (ebur128=peak=true) measures of each, one line a case:
#   FILE START_MS END_OFFSET_MS LUFS DBTP      (-inf: silence; LUFS from the meter's metadata)
# The meter sees what the sound library plays: stereo, mono on both channels (dual mono), more
# channels mixed down to two as libswresample's default matrix does for float output.
set -euo pipefail
out=$1
stamp=$(sha1sum <"$0")
mkdir -p "$out"
cd "$out"
[ "$(cat .complete 2>/dev/null)" = "$stamp" ] && exit 0

ff() { ffmpeg -nostdin -hide_banner -loglevel error -y "$@"; }
sine() { echo "0.25*sin(2*PI*$1*t)"; }
ff -f lavfi -i "aevalsrc=exprs=$(sine 1000)|$(sine 1000):s=44100:d=8" -c:a flac sine.flac
ff -f lavfi -i "anoisesrc=color=pink:amplitude=0.3:seed=7:sample_rate=44100:duration=8" \
  -ac 2 -c:a flac -sample_fmt s16 pink.flac
ff -f lavfi -i "anoisesrc=color=pink:amplitude=0.3:seed=8:sample_rate=44100:duration=8" \
  -ac 2 -c:a libmp3lame -b:a 192k pink.mp3
ff -f lavfi -i "anullsrc=r=44100:cl=stereo" -t 5 -c:a pcm_s16le silence.wav
ff -f lavfi -i "aevalsrc=exprs=$(sine 440):s=44100:d=8" -c:a flac mono.flac
ff -f lavfi -i \
  "aevalsrc=exprs=$(sine 300)|$(sine 500)|$(sine 700)|0.1*sin(2*PI*50*t)|$(sine 900)|$(sine 1100):s=48000:d=8:c=5.1" \
  -c:a flac surround.flac
ff -f lavfi -i "anoisesrc=color=pink:amplitude=0.3:seed=9:sample_rate=96000:duration=6" \
  -ac 2 -c:a flac -sample_fmt s32 hires.flac
# 2 s quiet, 3 s loud noise, 2 s quiet: the offsets keep only the loud part.
part='if(between(t\,2\,5)\,0.5\,0.01)*sin(2*PI*800*t)+if(between(t\,2\,5)\,0.2*random(1)\,0)'
ff -f lavfi -i "aevalsrc=exprs=$part|$part:s=44100:d=7" -c:a flac -sample_fmt s16 offsets.flac
# Quiet, with a sharp click every second: its peaks, not its loudness, limit its gain.
peaky='0.02*sin(2*PI*440*t)+if(lt(mod(t\,1)\,0.0003)\,0.6\,0)'
ff -f lavfi -i "aevalsrc=exprs=$peaky|$peaky:s=44100:d=6" -c:a flac -sample_fmt s16 peaky.flac

# measure FILE START END_OFFSET [FILTER_BEFORE [METER_OPTIONS]]
measure() {
  local file=$1 start=$2 cut=$3 before=${4:-} options=${5:-}
  local chain="${before:+$before,}ebur128=peak=true:metadata=1${options},ametadata=mode=print:key=lavfi.r128.I"
  local log lufs peak
  log=$(ffmpeg -nostdin -hide_banner -nostats -i "$file" -af "$chain" -f null - 2>&1)
  lufs=$(grep -o 'lavfi.r128.I=[-0-9.inf]*' <<<"$log" | tail -1 | cut -d= -f2)
  peak=$(grep -A1 'True peak:' <<<"$log" | grep -o 'Peak: *[-0-9.inf]*' | awk '{print $2}')
  # ffmpeg gives the gate's -70 for silence.
  [ "$lufs" = "-70.000" ] && lufs=-inf
  echo "$file $start $cut $lufs $peak"
}
{
  measure sine.flac 0 0
  measure pink.flac 0 0
  measure pink.mp3 0 0
  measure silence.wav 0 0
  measure mono.flac 0 0 "" ":dualmono=true"
  # libswresample's default matrix for 5.1 into stereo, scaled so that a row sums to 1 (the
  # library's downmix never exceeds the loudest channel): 1 + 2 * 0.7071 = 2.4142.
  measure surround.flac 0 0 "pan=stereo|FL=0.4142*FL+0.2929*FC+0.2929*BL|FR=0.4142*FR+0.2929*FC+0.2929*BR"
  measure hires.flac 0 0
  measure offsets.flac 2000 2000 "atrim=start=2:end=5"
  measure peaky.flac 0 0
} >reference.txt.part
mv reference.txt.part reference.txt
echo "$stamp" >.complete
