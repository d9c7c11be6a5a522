#!/usr/bin/env bash
# FFmpeg decodes the lossless JPEG files our encoder wrote (ours/) and must give the same samples;
# then it writes lossless JPEG files of its own (theirs/) for our decoder to read.
set -uo pipefail
dir=${1:?folder}
command -v ffmpeg >/dev/null || { echo "ffmpeg is missing (scripts/setup installs it)"; exit 1; }
passed=0 failed=0
shopt -s nullglob
files=("$dir"/ours/*.jpg)
[ ${#files[@]} -gt 0 ] || { echo "no files in $dir/ours"; exit 1; }
for f in "${files[@]}"; do
  base=${f%.jpg}
  if ffmpeg -v error -i "$f" -f rawvideo -pix_fmt "$(cat "$base.fmt")" -y "$base.ffmpeg" &&
     cmp -s "$base.raw" "$base.ffmpeg"; then
    passed=$((passed + 1))
  else
    echo "FFmpeg reads $(basename "$f") differently"
    failed=$((failed + 1))
  fi
done

theirs="$dir/theirs"
rm -rf "$theirs" && mkdir -p "$theirs"
: > "$theirs/list.txt"
make_one() { # name source size pix_fmt pred kind
  local name=$1 src=$2 size=$3 fmt=$4 pred=$5 kind=$6
  if ffmpeg -v error -f lavfi -i "$src=size=$size" -frames:v 1 -c:v ljpeg -pix_fmt "$fmt" -pred "$pred" \
       -f image2 -y "$theirs/$name.jpg" &&
     { [ "$kind" != planes ] || ffmpeg -v error -i "$theirs/$name.jpg" -f rawvideo -y "$theirs/$name.yuv"; }; then
    echo "$name ${size%x*} ${size#*x} $kind" >> "$theirs/list.txt"
  else
    echo "FFmpeg could not make $name"
    failed=$((failed + 1))
  fi
}
for pred in 1 2 3; do
  for size in 37x23 64x48 1x1 5x1 1x7; do
    make_one "testsrc-$size-p$pred" testsrc "$size" yuvj444p "$pred" planes
  done
  make_one "smpte-p$pred" smptebars 41x29 yuvj444p "$pred" planes
done
make_one subsampled testsrc 32x16 yuvj420p 1 refused   # chroma at half size: we take equal sampling only
make_one rgb9bit testsrc 16x8 bgr24 1 refused           # FFmpeg's own 9-bit colour-difference form
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
