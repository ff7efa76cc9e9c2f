#!/usr/bin/env bash
# What the rules of stranded colourwork cost in likeness: the mean CIEDE2000 between each
# picture scaled to the chart's size and the stranded chart's .png (2 colours a row, floats
# of at most an inch at 10 stitches per inch, flat and round), beside the same chart
# without the rules (the same 6 colours, each stitch its nearest, nothing cleaned), for the
# photographs of bench/photos.sh and two drawn motifs (ImageMagick's logo: and wizard:).
# Usage: bench/compare_colourwork.sh [build directory]
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$top/build}"
tool="$build/bench/chart_quality"
gc="$build/gifcht-convert"
work="$build/bench-colourwork"
stitches=120
mkdir -p "$work"
"$top/bench/photos.sh" "$work/photos"
convert logo: "$work/logo.png"
convert wizard: "$work/wizard.png"

printf '%-20s | %10s | %14s %14s\n' picture "no rules" "stranded flat" "stranded round"
rows="$work/rows.txt"
: >"$rows"
for picture in "$work"/photos/* "$work/logo.png" "$work/wizard.png"; do
  name="$(basename "${picture%.*}")"
  o="$work/$name"
  common=(--stitches $stitches --colours 6 --threads none)
  "$gc" "${common[@]}" --clean 1 "$picture" "$o-plain.png"
  "$gc" "${common[@]}" --colourwork stranded --knitting flat "$picture" "$o-flat.png"
  "$gc" "${common[@]}" --colourwork stranded --knitting round "$picture" "$o-round.png"
  read -r w h < <(identify -format '%w %h\n' "$o-plain.png")
  "$tool" downscale "$picture" "$w" "$h" "$o-ref.png"
  row="$name"
  for out in plain flat round; do row="$row $("$tool" de00 "$o-ref.png" "$o-$out.png")"; done
  echo "$row" >>"$rows"
  printf '%-20s | %10s | %14s %14s\n' $row
done
awk '{ for (k = 2; k <= 4; k++) s[k] += $k; n++ }
     END { printf "%-20s | %10.3f | %14.3f %14.3f\n", "mean", s[2] / n, s[3] / n, s[4] / n }' "$rows"
