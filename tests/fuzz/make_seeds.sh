#!/usr/bin/env bash
# Writes the fuzz targets' seed corpora into DIR, one folder each (DIR/read, DIR/timing,
# DIR/sound, DIR/render, DIR/options): tiny movies of a few frames, one per codec and layout that
# the reading path treats differently, sounds, pairs of movies for a render, command lines. Made
# fresh by ffmpeg, so nothing binary is kept in the repository.
# Usage: make_seeds.sh DIR
set -euo pipefail
[ $# -eq 1 ] || { echo "usage: $0 DIR" >&2; exit 2; }
seeds="$1"
out="$seeds/read"
mkdir -p "$out"

# A moving test picture; small frames keep the seeds, and so the fuzzer's inputs, short. The AVI
# muxer's room for an OpenDML index would be most of each file: it is cut down.
picture() { echo "testsrc=size=$1:rate=30"; }
ffmpeg_to() {
  local path="$1"
  shift
  local room=()
  [[ "$path" == *.avi ]] && room=(-reserve_index_space 24)
  ffmpeg -nostdin -hide_banner -loglevel error -y "$@" "${room[@]}" "$path"
}
make() {
  local name="$1" size="$2" frames="$3"
  shift 3
  ffmpeg_to "$out/$name" -f lavfi -i "$(picture "$size")" -frames:v "$frames" "$@"
}

make raw24.avi 8x6 3 -c:v rawvideo -pix_fmt bgr24
make pal8.avi 8x6 3 -c:v rawvideo -pix_fmt pal8
make rgb555.avi 8x6 2 -c:v rawvideo -pix_fmt rgb555le
make mjpeg.avi 16x16 3 -c:v mjpeg -q:v 20
make png.avi 8x8 2 -c:v png
make cram.avi 8x8 3 -c:v msvideo1
# Reordered frames (B-frames) give the reader a decoder delay to measure.
make mpeg4.avi 16x16 5 -c:v mpeg4 -g 3 -bf 1 -q:v 20
# x264's option text (an SEI unit) is most of a tiny stream's bytes: left out.
make h264.avi 16x16 5 -c:v libx264 -preset ultrafast -g 3 -bf 1 -crf 40 -bsf:v filter_units=remove_types=6
# Other containers: the render reads them forward, in presentation order.
make h264.mkv 16x16 4 -c:v libx264 -preset ultrafast -g 2 -bf 1 -crf 40 -bsf:v filter_units=remove_types=6
make mjpeg.mp4 16x16 2 -c:v mjpeg -q:v 20
# Footage that is changed to be shown: HDR brought to SDR (HLG in HEVC Main 10, PQ tagged in
# Matroska), fields deinterlaced (MPEG-2 in MPEG-TS, flagged interlaced; H.264 bottom field
# first).
hdr() {
  local transfer="$1"
  shift
  echo "format=yuv420p,zscale=tin=709:pin=709:min=709:rin=limited:t=linear:p=709:npl=203,format=gbrpf32le,zscale=p=2020:t=$transfer:m=2020_ncl:r=limited:npl=203,format=yuv420p10le"
}
make hlg.mp4 16x16 3 -vf "$(hdr arib-std-b67)" -c:v libx265 -preset ultrafast -crf 40 \
  -x265-params log-level=error:colorprim=bt2020:colormatrix=bt2020nc:transfer=arib-std-b67
make pq.mkv 24x16 2 -vf "$(hdr smpte2084)" -c:v libx265 -preset ultrafast -crf 40 \
  -x265-params log-level=error:colorprim=bt2020:colormatrix=bt2020nc:transfer=smpte2084:max-cll=1000,400
make fields.ts 32x32 6 -vf tinterlace=interleave_top,fieldorder=tff -flags +ilme+ildct -top 1 -c:v mpeg2video -q:v 20
make fields_bff.mkv 16x16 4 -vf tinterlace=interleave_bottom,fieldorder=bff -flags +ilme+ildct -top 0 \
  -c:v libx264 -preset ultrafast -crf 40 -bsf:v filter_units=remove_types=6
# Audio beside the video, and audio alone.
ffmpeg_to "$out/with_audio.avi" -f lavfi -i "$(picture 8x6)" -f lavfi -i sine=duration=0.1:sample_rate=8000 \
  -frames:v 2 -c:v rawvideo -pix_fmt bgr24 -c:a pcm_u8 -shortest
ffmpeg_to "$out/audio_only.avi" -f lavfi -i sine=duration=0.05:sample_rate=8000 -c:a pcm_u8

# ffmpeg writes no RLE8, no first frame number but 0 and no dropped frames: this one is made by
# hand. An 8 x 2 RLE8 stream numbered from 5, whose second frame is dropped (an empty chunk).
hex_le32() { printf '%02x%02x%02x%02x' $(($1 & 255)) $((($1 >> 8) & 255)) $((($1 >> 16) & 255)) $((($1 >> 24) & 255)); }
hex_le16() { printf '%02x%02x' $(($1 & 255)) $((($1 >> 8) & 255)); }
hex_tag() { printf '%s' "$1" | od -An -tx1 | tr -d ' \n'; }
# A chunk: id, then its data as hex; padded to an even length.
chunk() {
  local data="$2"
  local bytes=$((${#data} / 2))
  printf '%s%s%s' "$(hex_tag "$1")" "$(hex_le32 $bytes)" "$data"
  [ $((bytes % 2)) -eq 0 ] || printf '00'
}
list() { chunk LIST "$(hex_tag "$1")$2"; }

width=8 height=2
# Runs of (count, colour): 4 x 0, 4 x 1, end of line; 8 x 2, end of the bitmap.
frame1="04000401000008020001"
frame3="0803000008010001"
avih="$(hex_le32 33333)$(hex_le32 0)$(hex_le32 0)$(hex_le32 16)$(hex_le32 3)$(hex_le32 0)$(hex_le32 1)"
avih+="$(hex_le32 0)$(hex_le32 $width)$(hex_le32 $height)$(hex_le32 0)$(hex_le32 0)$(hex_le32 0)$(hex_le32 0)"
strh="$(hex_tag vids)$(hex_tag mrle)$(hex_le32 0)$(hex_le32 0)$(hex_le32 0)$(hex_le32 1)$(hex_le32 30)"
strh+="$(hex_le32 5)$(hex_le32 3)$(hex_le32 0)$(hex_le32 4294967295)$(hex_le32 0)"
strh+="$(hex_le16 0)$(hex_le16 0)$(hex_le16 $width)$(hex_le16 $height)"
strf="$(hex_le32 40)$(hex_le32 $width)$(hex_le32 $height)$(hex_le16 1)$(hex_le16 8)$(hex_le32 1)"
strf+="$(hex_le32 0)$(hex_le32 0)$(hex_le32 0)$(hex_le32 4)$(hex_le32 0)"
strf+="000000ff" strf+="00ff0000" strf+="ff000000" strf+="ffffff00"   # blue, green, red, white (BGR0)
hdrl="$(chunk avih "$avih")$(list strl "$(chunk strh "$strh")$(chunk strf "$strf")")"
movi="$(chunk 00dc "$frame1")$(chunk 00dc "")$(chunk 00dc "$frame3")"
# idx1 offsets count from the "movi" tag.
offset1=4 offset2=$((4 + 8 + ${#frame1} / 2)) offset3=$((offset2 + 8))
idx1=""
for entry in "$offset1 ${#frame1}" "$offset2 0" "$offset3 ${#frame3}"; do
  set -- $entry
  idx1+="$(hex_tag 00dc)$(hex_le32 16)$(hex_le32 "$1")$(hex_le32 $(($2 / 2)))"
done
riff="$(hex_tag 'AVI ')$(list hdrl "$hdrl")$(list movi "$movi")$(chunk idx1 "$idx1")"
hex="$(chunk RIFF "$riff")"
printf "$(printf '%s' "$hex" | sed 's/../\\x&/g')" >"$out/rle8_start5_dropped.avi"

# The times of frames: the movies above, and frames kept irregularly at their own times, which
# --conform repeats and drops.
mkdir -p "$seeds/timing"
cp "$out"/* "$seeds/timing/"
ffmpeg_to "$seeds/timing/irregular.mkv" -f lavfi -i "$(picture 8x8)" -vf "select='not(mod(n\,3))+eq(n\,4)'" \
  -fps_mode vfr -frames:v 4 -c:v mpeg4 -q:v 20
ffmpeg_to "$seeds/timing/irregular.ts" -f lavfi -i "$(picture 8x8)" -vf "select='lt(n\,2)+eq(n\,5)'" \
  -fps_mode vfr -frames:v 3 -c:v mpeg2video -q:v 20

# Sound in each form the render reads it in: beside video and alone, PCM, AAC, Opus, MP3, FLAC.
mkdir -p "$seeds/sound"
cp "$out/with_audio.avi" "$out/audio_only.avi" "$seeds/sound/"
sound() {
  local name="$1"
  shift
  ffmpeg_to "$seeds/sound/$name" -f lavfi -i sine=duration=0.05:sample_rate=8000 "$@"
}
sound aac.m4a -c:a aac -b:a 8k
sound opus.mkv -c:a libopus -b:a 6k
sound mp3.mp3 -c:a libmp3lame -b:a 8k
sound flac.mka -c:a flac
sound stereo.wav -ac 2 -c:a pcm_s16le
ffmpeg_to "$seeds/sound/with_audio.mp4" -f lavfi -i "$(picture 8x8)" -f lavfi -i sine=duration=0.1:sample_rate=8000 \
  -frames:v 2 -c:v mjpeg -q:v 20 -c:a aac -b:a 8k -shortest

# A render's input: FIRST's length (4 bytes, little-endian), FIRST, SECOND, and 12 bytes of choices
# (render_fuzzer.cpp).
mkdir -p "$seeds/render"
pair() {
  local first="$1" second="$2" choices="$3"
  {
    printf "$(printf '%s' "$(hex_le32 "$(stat -c %s "$first")")" | sed 's/../\\x&/g')"
    cat "$first" "$second"
    printf "$(printf '%s' "$choices" | sed 's/../\\x&/g')"
  } >"$seeds/render/$(basename "$first")+$(basename "$second")"
}
pair "$out/raw24.avi" "$out/mjpeg.avi" 000102030405060700010200
pair "$out/with_audio.avi" "$out/h264.mkv" 010100010100010201000100
pair "$out/rle8_start5_dropped.avi" "$out/mjpeg.mp4" 020001000101000100020001
pair "$seeds/timing/irregular.mkv" "$out/pal8.avi" 010302010001010001010002
pair "$out/hlg.mp4" "$out/fields.ts" 000100000000000000000000
pair "$out/fields_bff.mkv" "$out/pq.mkv" 010001000100010001000100

# Command lines: arguments separated by zero bytes, as options_fuzzer.cpp reads them.
mkdir -p "$seeds/options"
args() {
  local name="$1"
  shift
  printf '%s\0' "$@" >"$seeds/options/$name"
}
args plain a.avi b.avi -o out.avi
args every -n 3 -c FFV1 -q 80 -k 10 -r 24000/1001 -b 900 -s 640x480 --fit --conform --no-deinterlace -y --audio second \
  --no-progress a.mp4 b.mkv --output=out.mkv
args ffmpeg_spellings -c:v DIB -i a.avi b.avi -o out.avi
args help --help
args ended -- -a.avi -b.avi -o out.avi
