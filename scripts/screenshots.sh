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
ls "$out"
