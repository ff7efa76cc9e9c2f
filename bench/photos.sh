#!/usr/bin/env bash
# Puts real photographs for the comparison scripts into the folder given: the test
# pictures of Debian's python3-skimage package (scikit-image's sample data: astronaut,
# chelsea, coffee, rocket, motorcycle), taken from the package file itself with
# apt-get download and dpkg -x, so nothing is installed.
set -euo pipefail
dest="$1"
photos=(astronaut.png chelsea.png coffee.png rocket.jpg motorcycle_left.png)
have=1
for p in "${photos[@]}"; do [ -f "$dest/$p" ] || have=0; done
[ "$have" = 1 ] && exit 0
mkdir -p "$dest"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
(cd "$tmp" && apt-get download python3-skimage >/dev/null 2>&1 ||
  { apt-get update >/dev/null && apt-get download python3-skimage >/dev/null; })
dpkg -x "$tmp"/python3-skimage_*.deb "$tmp/pkg"
data="$(find "$tmp/pkg" -type d -path '*skimage/data' | head -1)"
for p in "${photos[@]}"; do cp "$data/$p" "$dest/$p"; done
