#!/usr/bin/env bash
# Colour quality of gifcht-convert beside ImageMagick and pngquant on real photographs:
# the mean CIEDE2000 between each photograph scaled to the chart's size (as the converter
# scales it, in linear light) and the chart's .png, at 8, 12 and 24 colours.
#   --threads dmc   against ImageMagick: -colors N, then -remap onto the DMC range
#   --threads none  against pngquant at N colours without dithering
# The peers get the photograph already scaled to the chart's size, so all three reduce the
# same pixels; no one dithers. Usage: bench/compare_quality.sh [build directory]
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$top/build}"
tool="$build/bench/chart_quality"
gc="$build/gifcht-convert"
work="$build/bench-quality"
stitches=150
mkdir -p "$work"
"$top/bench/photos.sh" "$work/photos"
"$tool" palette dmc "$work/dmc.png"

rows="$work/rows.txt"
: >"$rows"
header() { printf '%-20s %3s | %10s %10s | %10s %10s\n' "$1" N "ours dmc" "IM+remap" "ours free" pngquant; }
header photo
for photo in "$work"/photos/*; do
  name="$(basename "${photo%.*}")"
  for n in 8 12 24; do
    o="$work/$name-$n"
    "$gc" --stitches $stitches --colours $n --threads dmc "$photo" "$o-dmc.png"
    "$gc" --stitches $stitches --colours $n "$photo" "$o-free.png"
    read -r w h < <(identify -format '%w %h\n' "$o-dmc.png")
    "$tool" downscale "$photo" "$w" "$h" "$o-ref.png"
    convert "$o-ref.png" +dither -colors $n +dither -remap "$work/dmc.png" "PNG24:$o-im.png"
    pngquant --nofs --speed 1 --force --output "$o-pq.png" $n "$o-ref.png"
    row="$name $n"
    for out in dmc im free pq; do row="$row $("$tool" de00 "$o-ref.png" "$o-$out.png")"; done
    echo "$row" >>"$rows"
    printf '%-20s %3s | %10s %10s | %10s %10s\n' $row
  done
done
echo
header "mean of photos"
awk '{ n[$2]++; for (k = 3; k <= 6; k++) s[$2, k] += $k }
     END { split("8 12 24", ns, " ");
           for (i = 1; i <= 3; i++) { c = ns[i];
             printf "%-20s %3s | %10.3f %10.3f | %10.3f %10.3f\n", "", c,
               s[c, 3] / n[c], s[c, 4] / n[c], s[c, 5] / n[c], s[c, 6] / n[c] } }' "$rows"
