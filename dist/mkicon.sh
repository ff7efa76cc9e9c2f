#!/usr/bin/env bash
# Draws the icon: the program opens the small chart of icon.txt in a copy of the ready
# directory, headless, and the part of its grid view that holds the chart is cut out.
# Usage: mkicon.sh PROGRAM READY_DIR OUT_DIR
set -euo pipefail
program="$1" ready="$2" out="$3"
here="$(cd "$(dirname "$0")" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cp -r "$ready/." "$work/"
rm -f "$work"/*.gif "$work"/*.cht
gifbuild "$here/icon.txt" > "$work/motif.gif"
# Open the only picture there; move the cursor to the chart's top edge.
{
  printf 'key F1\nkey Down\nkey Enter\n'
  for _ in 1 2 3 4 5 6 7 8; do printf 'key Up\n'; done
  printf 'shot screen.png\n'
} > "$work/icon.script"
(cd "$work" && XDG_STATE_HOME="$work/state" GIFCHT_VIDEO=headless GIFCHT_HOME="$work" GIFCHT_SCRIPT=icon.script \
  "$program" > /dev/null)
mkdir -p "$out"
convert "$work/screen.png" -crop 128x128+256+132 +repage -strip "$out/gifcht.png"
