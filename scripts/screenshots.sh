#!/usr/bin/env bash
# Takes the README's screenshots anew: runs each scripts/screenshots/*.script headless
# in a fresh copy of the ready directory and puts the pictures in docs/screenshots.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
[ -x "$top/build/gifcht" ] || "$top/scripts/build.sh"
out="$top/docs/screenshots"
mkdir -p "$out"
for script in "$top"/scripts/screenshots/*.script; do
  work="$(mktemp -d)"
  cp -r "$top/build/run/." "$work/"
  cp "$script" "$work/shots.script"
  (cd "$work" && XDG_STATE_HOME="$work/state" GIFCHT_VIDEO=headless GIFCHT_SCRIPT=shots.script "$top/build/gifcht" > /dev/null)
  for png in "$work"/*.png; do
    [ -e "$png" ] && cp "$png" "$out/"
  done
  rm -rf "$work"
done
# A photograph before and after conversion (ImageMagick's rose, 70 stitches in 10 DMC
# threads, each stitch shown 4 x 4), and the chart that makes opened with F2.
if [ -x "$top/build/gifcht-convert" ]; then
  work="$(mktemp -d)"
  cp -r "$top/build/run/." "$work/"
  rm -f "$work"/*.cht
  convert rose: "$work/photo.png"
  "$top/build/gifcht-convert" --stitches 70 --threads dmc --colours 10 "$work/photo.png" "$work/rose.cht"
  "$top/build/gifcht-convert" "$work/rose.cht" "$work/stitches.png"
  convert "$work/photo.png" -filter point -resize 400% \( "$work/stitches.png" -filter point \
    -resize 400% -background white -flatten \) -background white -splice 16x0 +append -chop 16x0 \
    -strip "$top/docs/convert-rose.png"
  printf 'key F2\nkey Down\nkey Enter\nshot rose_chart.png\n' > "$work/shots.script"
  (cd "$work" && XDG_STATE_HOME="$work/state" GIFCHT_VIDEO=headless GIFCHT_SCRIPT=shots.script "$top/build/gifcht" > /dev/null)
  cp "$work/rose_chart.png" "$top/docs/convert-rose-gifcht.png"
  rm -rf "$work"
fi
# The PDF pattern of a photograph (scikit-image's cat, 150 stitches in 20 DMC threads):
# its cover, key and a chart page, rendered by poppler.
if [ -x "$top/build/gifcht-convert" ]; then
  work="$(mktemp -d)"
  "$top/bench/photos.sh" "$work/photos"
  "$top/build/gifcht-convert" --stitches 150 --threads dmc --colours 20 --fabric 14 \
    --title "Chelsea the cat" "$work/photos/chelsea.png" "$work/pattern.pdf"
  pdftoppm -r 60 -png -f 1 -l 1 -singlefile "$work/pattern.pdf" "$out/pattern_cover"
  pdftoppm -r 60 -png -f 2 -l 2 -singlefile "$work/pattern.pdf" "$out/pattern_key"
  pdftoppm -r 90 -png -f 4 -l 4 -singlefile "$work/pattern.pdf" "$out/pattern_page"
  rm -rf "$work"
fi
ls "$out"
