#!/usr/bin/env bash
# Each piece beside the floor a well-kept library sets for the same work, in one run:
#  - the print image beside giflib encoding the same pixels (Google Benchmark, time);
#  - the PDF pattern of 640 x 480 charts in 40 threads beside a bare cairo program drawing
#    the same cells, lines and glyphs into the same pages (time), the noisiest included;
#  - the converter beside vipsthumbnail and ImageMagick (compare_speed.sh, whole processes).
# Ratios are ours over the floor.
# Usage: bench/floors.sh [build directory] [runs of each process]
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "${1:-$top/build}" && pwd)"
runs="${2:-15}"
work="$build/bench-floors"
mkdir -p "$work"

ratio() { # title, json, ours, floor
  python3 - "$@" <<'PY'
import json, sys
title, path, ours, floor = sys.argv[1:5]
median = {b["run_name"]: b for b in json.load(open(path))["benchmarks"]
          if b.get("aggregate_name") == "median"}
o, f = median[ours], median[floor]
print(f"  {title}: {o['real_time']:.1f} {o['time_unit']} beside {f['real_time']:.1f} "
      f"{f['time_unit']}, {o['real_time'] / f['real_time']:.2f} x")
PY
}

echo "== The print image beside giflib"
"$build/bench/printimage_bench" --benchmark_filter='BM_PrintImage_(program/1|giflib)$' \
  --benchmark_repetitions=9 --benchmark_out="$work/print.json" >/dev/null 2>&1
ratio "print image" "$work/print.json" BM_PrintImage_program/1 BM_PrintImage_giflib

echo "== The PDF pattern beside bare cairo"
"$build/bench/pattern_bench" --benchmark_filter='640x480' --benchmark_repetitions=5 \
  --benchmark_out="$work/pattern.json" >/dev/null 2>&1
for chart in 640x480_speckled 640x480_speckled_both 640x480_noise; do
  ratio "$chart" "$work/pattern.json" "pattern_pdf/$chart" "floor_pdf/$chart"
done

"$top/bench/compare_speed.sh" "$build" "$runs"
