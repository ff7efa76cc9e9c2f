#!/usr/bin/env bash
# Puts real photographs for the comparison scripts into the folder given: the test
# pictures of Debian's python3-skimage package (scikit-image's sample data: astronaut,
# chelsea, coffee, rocket, motorcycle), taken from the package file itself with
# apt-get download and dpkg -x, so nothing is installed. Given a second folder, it also puts
# there the speed comparisons' JPEGs, made from coffee: photo-12mp.jpg (4243 x 2829) and
# photo-1mp.jpg (1225 x 817), both at quality 92.
# Usage: bench/photos.sh FOLDER [JPEG_FOLDER]
set -euo pipefail
dest="$1"
jpegs="${2:-}"
make_jpegs() {
  [ -n "$jpegs" ] || return 0
  mkdir -p "$jpegs"
  [ -f "$jpegs/photo-12mp.jpg" ] ||
    convert "$dest/coffee.png" -resize '4243x2829!' -quality 92 "$jpegs/photo-12mp.jpg"
  [ -f "$jpegs/photo-1mp.jpg" ] ||
    convert "$dest/coffee.png" -resize '1225x817!' -quality 92 "$jpegs/photo-1mp.jpg"
}
photos=(astronaut.png chelsea.png coffee.png rocket.jpg motorcycle_left.png)
have=1
for p in "${photos[@]}"; do [ -f "$dest/$p" ] || have=0; done
if [ "$have" = 1 ]; then
  make_jpegs
  exit 0
fi
mkdir -p "$dest"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
(cd "$tmp" && apt-get download python3-skimage >/dev/null 2>&1 ||
  { apt-get update >/dev/null && apt-get download python3-skimage >/dev/null; })
dpkg -x "$tmp"/python3-skimage_*.deb "$tmp/pkg"
data="$(find "$tmp/pkg" -type d -path '*skimage/data' | head -1)"
for p in "${photos[@]}"; do cp "$data/$p" "$dest/$p"; done
make_jpegs
