#!/usr/bin/env bash
# Makes the program's icons from one render of the real scene:
#   tools/icon/make-icons.sh
# Builds pegdrop-icon in out/icon, runs it on a private virtual screen for a
# 1024 x 1024 frame, rounds its corners and scales it down (ImageMagick) to the
# Linux PNGs packaging/icons/pegdrop-{48,128,256}.png and the Windows
# packaging/icons/pegdrop.ico (16, 32, 48 and 256 pixels). The results are
# committed, so that neither build needs an X server; run this again after a
# change to the scene's look and commit what it writes.
set -euo pipefail
cd "$(dirname "$0")/../.." || exit 1
root=$PWD
out=$root/out/icon
icons=$root/packaging/icons
readonly Size=1024

cmake -S . -B "$out/build" -DCMAKE_BUILD_TYPE=Release -DPEGDROP_TESTS=OFF -DPEGDROP_BENCH=OFF >/dev/null
cmake --build "$out/build" --target pegdrop-icon -j6 >/dev/null
tests/with-xvfb.sh 1280x1280 "$out/build/tools/icon/pegdrop-icon" "$Size" "$out/render.ppm"

# A rounded tile with a thin grey rim, so that the black board stands out on
# dark panels too; PNGs without time stamps, so that a rerun changes nothing.
convert -size ${Size}x$Size xc:none -fill white -draw "roundrectangle 0,0,1023,1023,150,150" \
  "$out/mask.png"
convert "$out/render.ppm" "$out/mask.png" -alpha off -compose CopyOpacity -composite \
  -fill none -stroke '#5a5a5a' -strokewidth 12 -draw "roundrectangle 6,6,1017,1017,146,146" \
  "$out/master.png"
mkdir -p "$icons"
# Scaled down, the thin pegs blend with the black between them into a dull
# red: the smallest sizes get their brightness back.
declare -A level=([16]=45% [32]=65% [48]=80% [128]=100% [256]=100%)
for size in 16 32 48 128 256; do
  convert "$out/master.png" -filter Lanczos -resize ${size}x$size -channel RGB \
    -level "0,${level[$size]}" +channel -strip -define png:exclude-chunks=date,time \
    "$out/pegdrop-$size.png"
done
cp "$out"/pegdrop-{48,128,256}.png "$icons/"
# Vista and later read the 256-pixel image as PNG inside the .ico; the small
# ones stay bitmaps for every reader.
icotool -c -o "$icons/pegdrop.ico" "$out"/pegdrop-{16,32,48}.png -r "$out/pegdrop-256.png"
icotool -l "$icons/pegdrop.ico"
ls -l "$icons"
