#!/usr/bin/env bash
# Speed of gifcht-convert beside ImageMagick's convert in one run: a 12-megapixel JPEG (a
# photograph of Debian's python3-skimage sample data, enlarged to 4243 x 2829) to a chart of
# 200 stitches in 20 DMC colours. ImageMagick does the same reduction: scale to 200
# stitches, 20 colours, remap onto the DMC range. Timed with hyperfine when it is there
# (it is in Debian: apt-get install hyperfine), else by a loop of runs here.
# Usage: bench/compare_speed.sh [build directory]
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$top/build}"
gc="$build/gifcht-convert"
work="$build/bench-speed"
mkdir -p "$work"
"$top/bench/photos.sh" "$work/photos"
"$build/bench/chart_quality" palette dmc "$work/dmc.png"
photo="$work/photo-12mp.jpg"
[ -f "$photo" ] || convert "$work/photos/coffee.png" -resize '4243x2829!' -quality 92 "$photo"
identify -format 'input: %w x %h, %[fx:w*h/1e6] megapixels\n' "$photo"

ours="'$gc' --stitches 200 --colours 20 --threads dmc '$photo' '$work/ours.png'"
theirs="convert '$photo' -resize 200x +dither -colors 20 +dither -remap '$work/dmc.png' '$work/im.png'"
if command -v hyperfine >/dev/null; then
  hyperfine --warmup 3 --runs 30 -N --export-markdown "$work/speed.md" --export-json "$work/speed.json" \
    -n gifcht-convert "$ours" -n "ImageMagick convert" "$theirs" 2>/dev/null ||
  hyperfine --warmup 3 --runs 30 --export-markdown "$work/speed.md" --export-json "$work/speed.json" \
    -n gifcht-convert "$ours" -n "ImageMagick convert" "$theirs"
  cat "$work/speed.md"
  # Medians too: on a busy machine the mean is pulled by a few slow runs.
  grep -o '"command": *"[^"]*"\|"median": *[0-9.]*' "$work/speed.json" | paste - - |
    sed 's/"command": *"\([^"]*\)"[[:space:]]*"median": *\([0-9.]*\)/median \2 s  \1/'
else
  for name in ours theirs; do
    start=$(date +%s.%N)
    for _ in $(seq 10); do eval "${!name}" >/dev/null; done
    end=$(date +%s.%N)
    awk -v n="$name" -v s="$start" -v e="$end" 'BEGIN { printf "%-8s %.3f s a run\n", n, (e - s) / 10 }'
  done
fi
