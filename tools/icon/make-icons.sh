#!/usr/bin/env bash
# Makes the program's icons, all from our own drawing code:
#   tools/icon/make-icons.sh
# - 64 to 256 pixels: one render of the real scene (pegdrop-icon, on a private
#   virtual screen, 1024 x 1024), its corners rounded and scaled down
#   (ImageMagick) to packaging/icons/pegdrop-{64,128,256}.png;
# - the scalable icon packaging/icons/pegdrop.svg: the same picture written
#   from the board's layout (pegdrop-icon-svg full);
# - 16 to 32 pixels: a simpler drawing that still reads at that size, six big
#   pegs, one ball and five bold bars (pegdrop-icon-svg small, rasterised by
#   rsvg-convert) to packaging/icons/pegdrop-{16,22,24,32}.png, and for 48
#   pixels one between the two, ten pegs, one ball and the seven bars
#   (pegdrop-icon-svg medium) to packaging/icons/pegdrop-48.png;
# - the Windows packaging/icons/pegdrop.ico with 16, 24, 32, 48, 64 and 256;
# - the contact sheet docs/icons.png: every size as it is and magnified, on a
#   light and a dark panel.
# The results are committed, so that no build needs an X server; run this
# again after a change to the scene's look and commit what it writes.
set -euo pipefail
cd "$(dirname "$0")/../.." || exit 1
root=$PWD
out=$root/out/icon
icons=$root/packaging/icons
readonly Size=1024
readonly Large="64 128 256" Small="16 22 24 32"

cmake -S . -B "$out/build" -DCMAKE_BUILD_TYPE=Release -DPEGDROP_TESTS=OFF -DPEGDROP_BENCH=OFF >/dev/null
cmake --build "$out/build" --target pegdrop-icon pegdrop-icon-svg -j6 >/dev/null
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
# red: the smaller sizes get their brightness back.
declare -A level=([64]=90% [128]=100% [256]=100%)
for size in $Large; do
  convert "$out/master.png" -filter Lanczos -resize ${size}x$size -channel RGB \
    -level "0,${level[$size]}" +channel -strip -define png:exclude-chunks=date,time \
    "$icons/pegdrop-$size.png"
done
"$out/build/tools/icon/pegdrop-icon-svg" full >"$icons/pegdrop.svg"
"$out/build/tools/icon/pegdrop-icon-svg" small >"$out/small.svg"
"$out/build/tools/icon/pegdrop-icon-svg" medium >"$out/medium.svg"
for size in $Small 48; do
  drawing=$out/small.svg
  ((size == 48)) && drawing=$out/medium.svg
  rsvg-convert -w "$size" -h "$size" "$drawing" -o "$out/drawn-$size.png"
  convert "$out/drawn-$size.png" -strip -define png:exclude-chunks=date,time "$icons/pegdrop-$size.png"
done
# Vista and later read the 256-pixel image as PNG inside the .ico; the others
# stay bitmaps for every reader.
icotool -c -o "$icons/pegdrop.ico" "$icons"/pegdrop-{16,24,32,48,64}.png -r "$icons/pegdrop-256.png"
icotool -l "$icons/pegdrop.ico"

# Contact sheet: one column per size, the icon as it is over a light and a
# dark panel, then magnified without smoothing to 256 pixels to show each pixel.
sheet=()
for size in $Small 48 $Large; do
  icon=$icons/pegdrop-$size.png
  convert -size 264x264 xc:'#e8e8e8' "$icon" -gravity center -composite "$out/light-$size.png"
  convert -size 264x264 xc:'#303030' "$icon" -gravity center -composite "$out/dark-$size.png"
  convert -size 264x264 xc:'#e8e8e8' \( "$icon" -filter point -resize 256x256 \) -gravity center \
    -composite "$out/big-$size.png"
  convert "$out/light-$size.png" "$out/dark-$size.png" "$out/big-$size.png" -append +repage \
    -gravity north -splice 0x22 -pointsize 16 -annotate +0+3 "$size px" +repage "$out/column-$size.png"
  sheet+=("$out/column-$size.png")
done
convert "${sheet[@]}" +append +repage -background white -flatten -strip \
  -define png:exclude-chunks=date,time "$root/docs/icons.png"
ls -l "$icons" "$root/docs/icons.png"
