#!/usr/bin/env bash
# Installs the build (tree: `cmake --install`; package: `cpack -G DEB`, then
# `dpkg-deb -x`) into a scratch prefix, checks what is there, and starts the installed
# program headless from a directory without data files: its start screen must be the
# one it shows in the ready directory, and its gauge settings must go to the user's
# configuration directory.
# Usage: install_test.sh tree|package BUILD_DIR
set -euo pipefail
mode="$1" build="$2"
source_dir="$(cd "$(dirname "$0")/../.." && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
# A recovery file of whoever runs the tests must not be told of in the runs below.
export XDG_STATE_HOME="$work/state"
fail() { echo "FAIL: $*" >&2; exit 1; }

case "$mode" in
tree)
  cmake --install "$build" --prefix "$work/root/usr" > "$work/install.log"
  ;;
package)
  (cd "$build" && cpack -G DEB -B "$work/deb" > "$work/cpack.log") || { cat "$work/cpack.log"; fail "cpack"; }
  deb="$(ls "$work"/deb/*.deb)"
  info="$(dpkg-deb -I "$deb")"
  echo "$info"
  grep -q '^ Package: gifcht$' <<< "$info" || fail "package name"
  # The dependencies come from what the programs link.
  grep -q '^ Depends:.*libsdl2' <<< "$info" || fail "no libsdl2 dependency worked out"
  grep -q '^ Depends:.*libc6' <<< "$info" || fail "no libc6 dependency worked out"
  # Its change log is where Debian looks for it, and gives the package's version.
  dpkg-deb -x "$deb" "$work/root"
  changelog="$work/root/usr/share/doc/gifcht/changelog.gz"
  [ -s "$changelog" ] || fail "no changelog.gz in the package"
  gunzip -c "$changelog" > "$work/changelog"
  [ "$(dpkg-parsechangelog -l "$work/changelog" -S Version)" = "$(dpkg-deb -f "$deb" Version)" ] \
    || fail "the change log's version is not the package's"
  # The description's lines fit a terminal.
  ! dpkg-deb -f "$deb" Description | awk 'length > 80' | grep -q . || fail "description lines over 80 characters"
  ;;
*)
  fail "mode $mode"
  ;;
esac

root="$work/root/usr"
for f in bin/gifcht share/gifcht/allmenus.fle share/gifcht/error.msg share/gifcht/prtgif.dta \
         share/gifcht/gifcht.cfg share/gifcht/gifchtpt.cfg share/gifcht/printers/9pin.cfg \
         share/man/man1/gifcht.1.gz share/applications/gifcht.desktop \
         share/icons/hicolor/128x128/apps/gifcht.png \
         share/doc/gifcht/README.md share/doc/gifcht/LICENSE share/doc/gifcht/NOTICE \
         share/doc/gifcht/copyright; do
  [ -s "$root/$f" ] || fail "$f not installed"
done
if [ -x "$build/gifcht-convert" ]; then
  [ -x "$root/bin/gifcht-convert" ] || fail "bin/gifcht-convert not installed"
  [ -s "$root/share/man/man1/gifcht-convert.1.gz" ] || fail "gifcht-convert.1.gz not installed"
fi
[ -n "$(find "$root/share/gifcht" -maxdepth 1 \( -name "*.gif" -o -name "*.cht" \))" ] || fail "no samples installed"
desktop-file-validate "$root/share/applications/gifcht.desktop" || fail "desktop entry"
grep -qx 'Terminal=false' "$root/share/applications/gifcht.desktop" || fail "Terminal=false"
# The entry opens the file it is given, and lists the chart files and the pictures the
# program imports.
grep -qx 'Exec=gifcht %f' "$root/share/applications/gifcht.desktop" || fail "Exec=gifcht %f"
mime_types="$(sed -n 's/^MimeType=//p' "$root/share/applications/gifcht.desktop")"
for type in application/x-gifcht-chart image/png image/jpeg image/webp image/tiff image/heic \
            image/heif image/avif image/gif; do
  tr ';' '\n' <<< "$mime_types" | grep -qx "$type" || fail "the desktop entry does not list $type"
done
# The MIME type of chart files: well-formed XML that the shared MIME database takes, by
# the name's *.cht and by the signature CHTV.
mime_xml="$root/share/mime/packages/gifcht.xml"
[ -s "$mime_xml" ] || fail "share/mime/packages/gifcht.xml not installed"
xmllint --noout "$mime_xml" || fail "gifcht.xml is not well-formed"
mkdir -p "$work/mime/packages"
cp "$mime_xml" "$work/mime/packages/"
update-mime-database "$work/mime" || fail "update-mime-database refuses gifcht.xml"
grep -qx 'application/x-gifcht-chart:\*\.cht' <(cut -d: -f2- "$work/mime/globs2") \
  || fail "no *.cht glob for application/x-gifcht-chart"
grep -q 'CHTV' "$work/mime/magic" || fail "no CHTV signature in the MIME magic"
[ -s "$work/mime/application/x-gifcht-chart.xml" ] || fail "the MIME type is not in the database"
file "$root/share/icons/hicolor/128x128/apps/gifcht.png" | grep -q 'PNG image data, 128 x 128' \
  || fail "icon is not a 128 x 128 PNG"
cmp -s "$root/share/doc/gifcht/LICENSE" /usr/share/common-licenses/GPL-3 || fail "LICENSE text"

# The man pages are compressed without a name or time stamp, hold the pages of the
# source tree, and `man` finds and shows them in the installed tree.
[ -z "$(find "$root/share/man" -name '*.1')" ] || fail "uncompressed man pages installed"
for gz in "$root"/share/man/man1/*.1.gz; do
  page="$(basename "$gz" .gz)"
  gunzip -c "$gz" | cmp -s - "$source_dir/docs/$page" || fail "$page.gz is not docs/$page"
  # Bytes 4..8 of a gzip header: the flags (FNAME is bit 3) and the time stamp.
  [ "$(od -An -tx1 -j3 -N5 "$gz" | tr -d ' ')" = 0000000000 ] \
    || fail "$page.gz carries a name or a time stamp (not gzip -n)"
  found="$(MANPATH="$root/share/man" man -w "${page%.1}" 2>&1 || true)"
  [ "$found" = "$gz" ] || fail "man -w ${page%.1} finds '$found', not $gz"
  MANWIDTH=80 MANPATH="$root/share/man" man --warnings "${page%.1}" > "$work/man.txt" 2> "$work/man.err" || true
  [ ! -s "$work/man.err" ] || { cat "$work/man.err"; fail "$page: man page warnings"; }
  grep -q "${page%.1}" "$work/man.txt" || fail "$page: man shows nothing"
done

# Every picture the installed README shows is installed beside it, as in the source tree.
doc="$root/share/doc/gifcht"
pictures="$(grep -oE '!\[[^]]*\]\([^) ]+|<img[^>]*src="[^"]+"' "$doc/README.md" \
  | sed -E 's/^!\[[^]]*\]\(//; s/^<img[^>]*src="//; s/"$//' | grep -vE '^([a-z]+:|/)' || true)"
[ -n "$pictures" ] || fail "no pictures found in the installed README"
for picture in $pictures; do
  [ -s "$doc/$picture" ] || fail "the README shows $picture, not installed in share/doc/gifcht"
  cmp -s "$doc/$picture" "$source_dir/$picture" || fail "$picture differs from the source tree's"
done

# The copyright file is in the machine-readable format, the program GPL-3.0-or-later,
# and it names every piece of outside data NOTICE names, by its Debian package.
copyright="$doc/copyright"
head -1 "$copyright" | grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' \
  || fail "copyright is not in the machine-readable format"
awk '/^Files: \*$/ { f = 1; next } /^$/ { f = 0 } f && /^License: GPL-3\+$/ { ok = 1 } END { exit !ok }' \
  "$copyright" || fail "copyright: Files: * is not GPL-3+"
for package in $(grep -oE 'Package: +[a-z0-9.+-]+' "$doc/NOTICE" | awk '{ print $2 }'); do
  grep -q "$package" "$copyright" || fail "copyright does not name $package"
done
# Every licence a Files paragraph names has its own paragraph.
for licence in $(awk '/^Files:/ { f = 1 } /^$/ { f = 0 } f && /^License:/ { print $2 }' "$copyright" | sort -u); do
  grep -qx "License: $licence" <(awk '/^Files:/ { f = 1 } /^$/ { f = 0 } !f' "$copyright") \
    || fail "copyright: no paragraph for the licence $licence"
done

# The start screen in the ready directory, and the installed program's in the same
# place once the data files are gone. Both runs start in one directory, as the status
# line shows it.
shots="$work/shots"
mkdir -p "$shots"
here="$work/start"
mkdir -p "$here"
cp -r "$build/run/." "$here/"
printf 'shot %s/ready.png\n' "$shots" > "$shots/ready.script"
(cd "$here" && env -u GIFCHT_HOME GIFCHT_VIDEO=headless GIFCHT_SCRIPT="$shots/ready.script" \
  "$build/gifcht" > /dev/null)
rm -rf "$here"
mkdir -p "$here"
# The gauge becomes 12 stitches per inch and is saved as the default (INFO item 9).
cat > "$shots/installed.script" <<SCRIPT
shot $shots/installed.png
key Alt-I
key Down
key Down
key Down
key Enter
type 12
key Enter
key Alt-I
$(for _ in 1 2 3 4 5 6 7 8 9; do echo "key Down"; done)
key Enter
SCRIPT
export HOME="$work/home"
mkdir -p "$HOME"
(cd "$here" && env -u GIFCHT_HOME -u XDG_CONFIG_HOME GIFCHT_VIDEO=headless \
  GIFCHT_SCRIPT="$shots/installed.script" "$root/bin/gifcht" > /dev/null)
cmp "$shots/ready.png" "$shots/installed.png" || fail "the installed start screen differs"
[ -z "$(ls -A "$here")" ] || { ls -A "$here"; fail "the installed program wrote into the start-up directory"; }
grep -q '^12\.000000,10\.000000,10,10' "$HOME/.config/gifcht/gifcht.cfg" \
  || fail "the gauge settings are not in ~/.config/gifcht"
cmp -s "$root/share/gifcht/gifcht.cfg" "$build/run/gifcht.cfg" || fail "the installed defaults changed"

# With XDG_CONFIG_HOME the settings go there, and the saved ones are read at the next start.
export XDG_CONFIG_HOME="$work/config"
(cd "$here" && env -u GIFCHT_HOME GIFCHT_VIDEO=headless GIFCHT_SCRIPT="$shots/installed.script" \
  "$root/bin/gifcht" > /dev/null)
[ -s "$XDG_CONFIG_HOME/gifcht/gifcht.cfg" ] || fail "the gauge settings are not in XDG_CONFIG_HOME"
# A gauge of 7 stitches per inch saved there shapes the next start screen's cells.
printf '7.000000,10.000000,10,10\n' > "$XDG_CONFIG_HOME/gifcht/gifcht.cfg"
printf 'shot %s/seven.png\n' "$shots" > "$shots/seven.script"
(cd "$here" && env -u GIFCHT_HOME GIFCHT_VIDEO=headless GIFCHT_SCRIPT="$shots/seven.script" \
  "$root/bin/gifcht" > /dev/null)
! cmp -s "$shots/ready.png" "$shots/seven.png" || fail "the saved gauge was not read at start"
echo "installed program ok ($mode)"
