#!/usr/bin/env bash
# Rewrites a GIF picture of at most 16 colours so that the program shows it as it looks:
# the program gives pixel value k (1 to 14) the table's colour k unless that colour is
# white, black or too dim to set, and leaves value 0 as empty stitches. White moves to
# value 0 (the background left as fabric), the colour that was there to value 8 (whose
# screen colour, dark grey, stands for a colour too dark to set), and value 8's colour to
# where white was. Uses giflib's gifbuild to take the picture apart and put it together.
# Usage: white_to_empty.sh IN.gif OUT.gif
set -euo pipefail
in="$1" out="$2"
dump="$(mktemp)"
trap 'rm -f "$dump"' EXIT
gifbuild -d "$in" > "$dump"
# The whitest table entry whose every component shows as full intensity.
white="$(awk '/^\trgb / && $2 >= 213 && $3 >= 213 && $4 >= 213 { s = $2 + $3 + $4;
  if (s > best) { best = s; idx = $6 } } END { print idx }' "$dump")"
if [ -z "$white" ] || [ "$white" = 0 ]; then
  cp "$in" "$out"
  exit 0
fi
# The permutation as characters of the dump's pixel rows: white -> 0, 0 -> 8, 8 -> white.
from="${white}08"
to="08${white}"
[ "$white" = 8 ] && from="80" && to="08"
awk -v from="$from" -v to="$to" '
  function map(c,   i) { i = index(from, c); return i ? substr(to, i, 1) : c }
  function hex(c) { return index("0123456789abcdef", c) - 1 }
  /^\trgb / { $6 = map($6); entry[hex($6)] = "\t" $0; if (hex($6) > last) last = hex($6); next }
  /^end$/ && !done { for (k = 0; k <= last; ++k) print entry[k]; done = 1; print; next }
  /^image bits/ { print; rows = 1; next }
  rows && /^[0-9a-f]+$/ { line = ""; for (k = 1; k <= length($0); ++k) line = line map(substr($0, k, 1)); print line; next }
  { print }
' "$dump" | gifbuild > "$out"
