#!/usr/bin/env bash
# Keeps everything the program writes, to compare two builds byte for byte:
#   scripts/capture-outputs.sh BUILD_DIR OUT_DIR [SCRIPTS_TREE]
# runs every headless script of SCRIPTS_TREE/tests/scripts and SCRIPTS_TREE/scripts/screenshots
# (default: this checkout) with BUILD_DIR/gifcht, each in a copy of BUILD_DIR/run at one
# fixed path (the status line shows the directory) with ImageMagick's built-in pictures
# beside the samples, and runs BUILD_DIR/gifcht-convert on those pictures with explicit
# options; every file written (pictures, charts, print images, printer streams,
# screenshots, PDFs, standard output) ends up under OUT_DIR. Then: diff -r OLD NEW.
# Give both builds the same SCRIPTS_TREE, so that the same scripts run.
set -uo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "$1" && pwd)"
mkdir -p "$2"
out="$(cd "$2" && pwd)"
tree="$(cd "${3:-$top}" && pwd)"
base="/tmp/gifcht-capture"
exec 9>"$base.lock"
flock 9 # one capture at a time: they share the fixed path
rm -rf "$base"
mkdir -p "$base/pictures"
for p in rose wizard logo granite; do
  convert "$p:" -strip -define png:exclude-chunks=date,time "$base/pictures/$p.png"
  convert "$p:" -colors 256 "$base/pictures/$p.gif"
  convert "$p:" -colors 16 -interlace GIF "$base/pictures/${p}16i.gif"
  convert "$p:" -colors 4 "$base/pictures/${p}4.gif"
done

run_script() {
  local script="$1" build="$2" out="$3" base="$4"
  local name d
  name="$(basename "$(dirname "$script")")_$(basename "$script" .script)"
  d="$base/$name"
  mkdir -p "$d/run" "$d/home"
  cp -r "$build/run/." "$base/pictures/." "$d/run/"
  cp "$script" "$d/run/test.script"
  (cd "$d/run" && env -i PATH=/usr/bin:/bin HOME="$d/home" XDG_STATE_HOME="$d/home/state" \
    XDG_CONFIG_HOME="$d/home/config" GIFCHT_VIDEO=headless GIFCHT_SCRIPT=test.script \
    GIFCHT_SCRIPT_IDLE=2000 timeout 600 "$build/gifcht" >"$d/stdout.txt" 2>&1
  echo "status $?" >>"$d/stdout.txt")
  mkdir -p "$out/$name"
  cp -r "$d/." "$out/$name/"
  rm -rf "$d"
}
export -f run_script
ls "$tree"/tests/scripts/*.script "$tree"/scripts/screenshots/*.script |
  xargs -P 6 -I{} bash -c 'run_script "$@"' _ {} "$build" "$out" "$base"

c="$base/convert"
mkdir -p "$c"
cp "$base"/pictures/*.png "$c/"
for p in rose wizard logo granite; do
  for opts in "--stitches 60 --threads dmc --colours 10" \
    "--stitches 80 --threads anchor --colours 16 --dither fs" "--stitches 50 --threads none --colours 8"; do
    tag="$(echo "$opts" | tr -d ' -')"
    for ext in cht png csv pdf; do
      (cd "$c" && "$build/gifcht-convert" $opts "$p.png" "$p-$tag.$ext" >>log.txt 2>&1
      echo "$p $tag $ext $?" >>log.txt)
    done
  done
done
mkdir -p "$out/convert"
cp -r "$c/." "$out/convert/"
# cairo stamps each PDF with the time it was made: keep the rest comparable.
find "$out" -name '*.pdf' -exec sed -i -E \
  's/CreationDate \(D:[0-9]{14}Z\)/CreationDate (D:00000000000000Z)/' {} +
rm -rf "$base"
echo "captured into $out"
