#!/usr/bin/env bash
# The charts of two builds of gifcht-convert, byte for byte, on the photographs and settings
# of the quality and speed comparisons: each photograph at 8, 12 and 24 colours in DMC and in
# free colours, each with and without Floyd-Steinberg, at 150 stitches; the 12- and
# 1-megapixel JPEGs at 200 stitches in 20 DMC threads, and dithered at 640 stitches in all
# DMC threads; and a few more: Anchor and Madeira, a larger confetti cleaning, stranded and
# intarsia colourwork. For a change that must not alter what the converter makes (a faster
# search, say): run it with the build before the change as the reference.
# Usage: bench/compare_charts.sh REFERENCE_BUILD [BUILD]
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
[ $# -ge 1 ] || { echo "usage: $0 REFERENCE_BUILD [BUILD]" >&2; exit 2; }
reference="$(cd "$1" && pwd)"
build="$(cd "${2:-$top/build}" && pwd)"
work="$build/bench-charts"
mkdir -p "$work/reference" "$work/build"
"$top/bench/photos.sh" "$work/photos" "$work"
photo="$work/photo-12mp.jpg"
small="$work/photo-1mp.jpg"

# Each job: a name, the picture, the options.
jobs=()
for p in "$work"/photos/*; do
  name="$(basename "${p%.*}")"
  for n in 8 12 24; do
    jobs+=("$name-$n-dmc|$p|--stitches 150 --colours $n --threads dmc")
    jobs+=("$name-$n-free|$p|--stitches 150 --colours $n --threads none")
    jobs+=("$name-$n-dmcfs|$p|--stitches 150 --colours $n --threads dmc --dither fs")
    jobs+=("$name-$n-freefs|$p|--stitches 150 --colours $n --threads none --dither fs")
  done
  jobs+=("$name-anchor|$p|--stitches 120 --colours 30 --threads anchor")
  jobs+=("$name-madeira|$p|--stitches 120 --colours 16 --threads madeira --clean 4")
  jobs+=("$name-stranded|$p|--stitches 100 --colours 6 --threads dmc --colourwork stranded")
  jobs+=("$name-intarsia|$p|--stitches 100 --colours 10 --threads dmc --colourwork intarsia")
done
jobs+=("12mp-200|$photo|--stitches 200 --colours 20 --threads dmc")
jobs+=("1mp-200|$small|--stitches 200 --colours 20 --threads dmc")
jobs+=("12mp-fs|$photo|--stitches 640 --colours 253 --threads dmc --dither fs")

same=0
differ=0
for job in "${jobs[@]}"; do
  IFS='|' read -r name picture options <<<"$job"
  # shellcheck disable=SC2086
  "$reference/gifcht-convert" $options "$picture" "$work/reference/$name.cht" 2>/dev/null
  # shellcheck disable=SC2086
  "$build/gifcht-convert" $options "$picture" "$work/build/$name.cht" 2>/dev/null
  if cmp -s "$work/reference/$name.cht" "$work/build/$name.cht"; then
    same=$((same + 1))
  else
    differ=$((differ + 1))
    echo "differs: $name ($options)"
  fi
done
echo "$same charts identical, $differ differ"
[ "$differ" -eq 0 ]
