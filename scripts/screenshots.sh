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
  (cd "$work" && GIFCHT_VIDEO=headless GIFCHT_SCRIPT=shots.script "$top/build/gifcht" > /dev/null)
  for png in "$work"/*.png; do
    [ -e "$png" ] && cp "$png" "$out/"
  done
  rm -rf "$work"
done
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
