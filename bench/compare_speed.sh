#!/usr/bin/env bash
# Speed of gifcht-convert beside the libraries' own tools on the same jobs, whole processes
# side by side in one hyperfine run each (median of 15 runs):
#  - a 12-megapixel JPEG (a photograph of Debian's python3-skimage sample data, enlarged to
#    4243 x 2829) to 200 stitches in 20 DMC threads, beside vipsthumbnail shrinking the
#    same JPEG to the same size, ImageMagick doing the same reduction with shrink-on-load
#    (-define jpeg:size) and without;
#  - a 1-megapixel photograph to 200 stitches, beside vipsthumbnail;
#  - Floyd-Steinberg dithering at 640 stitches in all DMC threads, beside ImageMagick's
#    Floyd-Steinberg remap onto the same range;
#  - the fixed cost: --version, and a chart file to a PDF (no picture read).
# hyperfine is in Debian (apt-get install hyperfine).
# Usage: bench/compare_speed.sh [build directory] [runs]
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
# Absolute: vipsthumbnail takes a relative -o beside its input.
build="$(cd "${1:-$top/build}" && pwd)"
runs="${2:-15}"
gc="$build/gifcht-convert"
quality="${CHART_QUALITY:-$build/bench/chart_quality}"
work="$build/bench-speed"
mkdir -p "$work"
command -v hyperfine >/dev/null || { echo "compare_speed.sh: hyperfine is needed" >&2; exit 1; }
"$top/bench/photos.sh" "$work/photos" "$work"
"$quality" palette dmc "$work/dmc.png"
photo="$work/photo-12mp.jpg"
small="$work/photo-1mp.jpg"
chart="$work/chart.cht"
"$gc" --stitches 200 --colours 20 --threads dmc "$photo" "$chart" 2>/dev/null

# One comparison: its name, then name and command pairs; prints the medians and each
# command's ratio to the first.
compare() {
  local title="$1"
  shift
  local args=()
  while [ $# -gt 0 ]; do
    args+=(-n "$1" "$2")
    shift 2
  done
  echo "== $title"
  rm -f "$work/speed.json"
  hyperfine -N --warmup 2 --runs "$runs" --export-json "$work/speed.json" "${args[@]}" >/dev/null
  python3 - "$work/speed.json" <<'PY'
import json, sys
r = json.load(open(sys.argv[1]))["results"]
first = r[0]["median"]
for x in r:
    print(f'  {x["median"]*1000:9.1f} ms median  {x["median"]/first:6.2f} x  {x["command"]}')
PY
}

compare "12 MP JPEG to 200 stitches in 20 DMC threads" \
  gifcht-convert "$gc --stitches 200 --colours 20 --threads dmc $photo $work/ours.png" \
  vipsthumbnail "vipsthumbnail $photo -s 200 -o $work/thumb.png" \
  "ImageMagick, shrink-on-load" "convert -define jpeg:size=400x400 $photo -resize 200x -colors 20 +dither -remap $work/dmc.png $work/im-shrink.png" \
  "ImageMagick" "convert $photo -resize 200x -colors 20 +dither -remap $work/dmc.png $work/im.png"
compare "1 MP JPEG to 200 stitches in 20 DMC threads" \
  gifcht-convert "$gc --stitches 200 --colours 20 --threads dmc $small $work/ours-1mp.png" \
  vipsthumbnail "vipsthumbnail $small -s 200 -o $work/thumb-1mp.png"
compare "Floyd-Steinberg at 640 stitches in all DMC threads" \
  gifcht-convert "$gc --stitches 640 --colours 253 --threads dmc --dither fs $photo $work/ours-fs.png" \
  "ImageMagick" "convert $photo -resize 640x -dither FloydSteinberg -remap $work/dmc.png $work/im-fs.png"
compare "Fixed cost" \
  "gifcht-convert --version" "$gc --version" \
  "a chart file to a PDF" "$gc $chart $work/chart.pdf"
