#!/usr/bin/env bash
# Instructions of opening a 640 x 480 picture of 256 colours with F1 as a whole headless
# run of the program (start, F1, the file chosen, the chart drawn, the end) beyond a run
# that only starts and ends, beside giflib decoding the same file (the open benchmark's
# noisy picture), all under callgrind.
#   bench/open_run.sh [BUILD_DIR]
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "${1:-$top/build}" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

mkdir -p "$work/home"
cp -r "$build/run" "$work/run"
"$build/bench/open_bench" --write-picture="$work/run/NOISY.GIF"
printf '# starts and ends\n' >"$work/run/start.script"
# Upper-case names come first in the file list, below its CANCEL row.
printf 'key F1\nkey Down\nkey Enter\n' >"$work/run/open.script"

instructions() { # script
  (cd "$work/run" && env -i PATH=/usr/bin:/bin HOME="$work/home" XDG_STATE_HOME="$work/home/state" \
    XDG_CONFIG_HOME="$work/home/config" GIFCHT_VIDEO=headless GIFCHT_SCRIPT="$1" \
    GIFCHT_SCRIPT_IDLE=1000 valgrind --tool=callgrind --callgrind-out-file="$work/$1.out" \
    "$build/gifcht" >"$work/$1.log" 2>&1)
  sed -n 's/.*Collected : \([0-9]*\).*/\1/p' "$work/$1.log"
}

start=$(instructions start.script)
open=$(instructions open.script)
giflib=$("$top/bench/callgrind.sh" "$build" open_picture_giflib | awk '$1 == "open_picture_giflib" { print $2 }')
printf '%-34s %16s\n' "run that only starts" "$start"
printf '%-34s %16s\n' "run that opens the picture with F1" "$open"
printf '%-34s %16s\n' "opening, beyond the start" "$((open - start))"
printf '%-34s %16s\n' "giflib decoding the same file" "$giflib"
awk -v o="$((open - start))" -v g="$giflib" 'BEGIN { printf "%-34s %16.2f\n", "opening / giflib", o / g }'
