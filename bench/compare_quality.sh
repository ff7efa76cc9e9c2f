#!/usr/bin/env bash
# Colour quality of gifcht-convert on real photographs at 8, 12 and 24 colours: the mean
# CIEDE2000 between each photograph scaled to the chart's size (as the converter scales it,
# in linear light) and the chart's .png. Three comparisons:
#   1. DMC threads: ours beside the best set of N threads for the photograph's own pixels
#      (a greedy choice, then one-for-one swaps until none helps; every pixel its nearest
#      thread of the set), and beside ImageMagick's -colors N, then -remap onto DMC.
#   2. Free colours: ours beside pngquant at N colours, neither dithering.
#   3. Dithering, seen slightly blurred (a Gaussian of one stitch in linear light on both
#      pictures): ours without and with --dither fs, beside pngquant's dithering and
#      ImageMagick's Floyd-Steinberg at the same number of colours, in free colours and
#      in DMC threads (ImageMagick's own N threads, the photograph remapped onto them
#      dithered).
# The peers get the photograph already scaled to the chart's size, so all reduce the same
# pixels. A ratio is ours over the peer: below 1 ours is closer to the photograph.
# Usage: bench/compare_quality.sh [build directory]
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$top/build}"
tool="$build/bench/chart_quality"
gc="$build/gifcht-convert"
work="$build/bench-quality"
stitches=150
counts="8 12 24"
mkdir -p "$work"
"$top/bench/photos.sh" "$work/photos"
"$tool" palette dmc "$work/dmc.png"

rows="$work/rows.txt"
: >"$rows"
for photo in "$work"/photos/*; do
  name="$(basename "${photo%.*}")"
  for n in $counts; do
    o="$work/$name-$n"
    "$gc" --stitches $stitches --colours $n --threads dmc "$photo" "$o-dmc.png"
    "$gc" --stitches $stitches --colours $n --threads none "$photo" "$o-free.png"
    "$gc" --stitches $stitches --colours $n --threads dmc --dither fs "$photo" "$o-dmcfs.png"
    "$gc" --stitches $stitches --colours $n --threads none --dither fs "$photo" "$o-freefs.png"
    read -r w h < <(identify -format '%w %h\n' "$o-dmc.png")
    "$tool" downscale "$photo" "$w" "$h" "$o-ref.png"
    "$tool" best-set dmc $n "$o-ref.png" "$o-best.png"
    convert "$o-ref.png" +dither -colors $n +dither -remap "$work/dmc.png" "PNG24:$o-im.png"
    convert "$o-ref.png" -dither FloydSteinberg -remap "$o-im.png" "PNG24:$o-imfs.png"
    convert "$o-ref.png" -dither FloydSteinberg -colors $n "PNG24:$o-imfreefs.png"
    pngquant --nofs --speed 1 --force --output "$o-pq.png" $n "$o-ref.png"
    pngquant --speed 1 --force --output "$o-pqfs.png" $n "$o-ref.png"
    row="$name $n"
    for out in dmc best im free pq; do row="$row $("$tool" de00 "$o-ref.png" "$o-$out.png")"; done
    for out in free freefs pqfs imfreefs dmc dmcfs imfs; do
      row="$row $("$tool" blurred-de00 "$o-ref.png" "$o-$out.png")"
    done
    echo "$row" >>"$rows"
  done
done

# Columns of rows.txt: 1 photo, 2 N, 3 ours dmc, 4 best set, 5 IM+remap, 6 ours free,
# 7 pngquant; seen blurred: 8 ours free, 9 ours free fs, 10 pngquant fs, 11 IM fs,
# 12 ours dmc, 13 ours dmc fs, 14 IM dmc fs.
table() {
  awk -v title="$1" -v cols="$2" -v heads="$3" -v ratios="$4" '
    BEGIN { nc = split(cols, c, " "); split(heads, hd, "|"); nr = split(ratios, r, " ") }
    { photos[NR] = $1 " " $2; for (k = 1; k <= nc; k++) v[NR, k] = $(c[k]); n = NR }
    END {
      print title
      line = sprintf("%-22s", "photo N")
      for (k = 1; k <= nc; k++) line = line sprintf(" %10s", hd[k])
      for (q = 1; q <= nr; q += 2) line = line sprintf(" %10s", hd[r[q]] "/" hd[r[q + 1]])
      print line
      for (i = 1; i <= n; i++) {
        line = sprintf("%-22s", photos[i])
        for (k = 1; k <= nc; k++) { line = line sprintf(" %10.3f", v[i, k]); sum[k] += v[i, k] }
        for (q = 1; q <= nr; q += 2) {
          x = v[i, r[q]] / v[i, r[q + 1]]; rs[q] += x
          if (x > worst[q]) worst[q] = x
          line = line sprintf(" %10.3f", x)
        }
        print line
      }
      line = sprintf("%-22s", "mean")
      for (k = 1; k <= nc; k++) line = line sprintf(" %10.3f", sum[k] / n)
      for (q = 1; q <= nr; q += 2) line = line sprintf(" %10.3f", rs[q] / n)
      print line
      line = sprintf("%-22s", "worst ratio")
      for (k = 1; k <= nc; k++) line = line sprintf(" %10s", "")
      for (q = 1; q <= nr; q += 2) line = line sprintf(" %10.3f", worst[q])
      print line "\n"
    }' "$rows"
}
table "1. DMC threads, no dithering: ours beside the best set and ImageMagick" \
  "3 4 5" "ours|best|IM+remap" "1 2 1 3"
table "2. Free colours, no dithering: ours beside pngquant" "6 7" "ours|pngquant" "1 2"
table "3a. Dithering in free colours, seen blurred" "8 9 10 11" \
  "ours|ours fs|pq fs|IM fs" "2 1 2 3 2 4"
table "3b. Dithering in DMC threads, seen blurred" "12 13 14" "ours|ours fs|IM fs" \
  "2 1 2 3"
