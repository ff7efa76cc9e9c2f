#!/usr/bin/env bash
# Instruction counts of the benchmarks' measured work under callgrind, peers side by side
# (each change beside the same change recorded in the history, each PDF pattern beside its
# floor, the bare cairo program drawing the same cells, lines and glyphs):
# each figure runs one benchmark with instrumentation on only inside its measured
# function and divides by the benchmark's iterations (and by the calls per iteration).
#   bench/callgrind.sh [BUILD_DIR] [FIGURE...]
# FIGURE is one of the names in the table below; without any, every figure is taken.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$top/build}"
shift || true
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# name | benchmark binary | benchmark (exact) | measured function | calls per iteration
figures=(
  "poll|canvas_bench|BM_PollsOnly/1|*measured_poll*|448000"
  "poll_keyboard_only|canvas_bench|BM_PollsOnly/0|*measured_poll*|448000"
  "canvas|canvas_bench|BM_WholeCanvas/1|*measured_whole_canvas*|1"
  "canvas_pixel_writes|canvas_bench|BM_PixelWritesOnly|*measured_pixel_writes*|1"
  "print_image|printimage_bench|BM_PrintImage_program/1|*measured_print_image_program*|1"
  "print_image_giflib|printimage_bench|BM_PrintImage_giflib|*measured_print_image_giflib*|1"
  "open_picture|open_bench|BM_OpenPicture_program/1|*measured_open_program*|1"
  "open_picture_giflib|open_bench|BM_OpenPicture_giflib/1|*measured_open_giflib*|1"
  "open_picture_smooth|open_bench|BM_OpenPicture_program/0|*measured_open_program*|1"
  "open_picture_smooth_giflib|open_bench|BM_OpenPicture_giflib/0|*measured_open_giflib*|1"
  "grid_redraw|drawgrid_bench|BM_Draw_grid_with_symbols/1/1|Draw_grid()|1"
  "startup|startup_bench|BM_StartUpToFirstChart|initialize(int, int, unsigned char, unsigned char)|1"
  "change_key_stitch|record_bench|BM_Change/0/0/iterations:40|*measured_change*|1"
  "change_key_stitch_recorded|record_bench|BM_Change/0/1/iterations:40|*measured_change*|1"
  "change_mouse_stroke|record_bench|BM_Change/1/0/iterations:40|*measured_change*|1"
  "change_mouse_stroke_recorded|record_bench|BM_Change/1/1/iterations:40|*measured_change*|1"
  "change_replace_symbol|record_bench|BM_Change/2/0/iterations:40|*measured_change*|1"
  "change_replace_symbol_recorded|record_bench|BM_Change/2/1/iterations:40|*measured_change*|1"
  "change_rewrite_every_stitch|record_bench|BM_Change/3/0/iterations:40|*measured_change*|1"
  "change_rewrite_every_stitch_recorded|record_bench|BM_Change/3/1/iterations:40|*measured_change*|1"
  "change_new_chart|record_bench|BM_Change/4/0/iterations:40|*measured_change*|1"
  "change_new_chart_recorded|record_bench|BM_Change/4/1/iterations:40|*measured_change*|1"
  "change_palette_colour|record_bench|BM_Change/5/0/iterations:40|*measured_change*|1"
  "change_palette_colour_recorded|record_bench|BM_Change/5/1/iterations:40|*measured_change*|1"
  "change_grid_lines|record_bench|BM_Change/6/0/iterations:40|*measured_change*|1"
  "change_grid_lines_recorded|record_bench|BM_Change/6/1/iterations:40|*measured_change*|1"
  "change_open_picture|record_bench|BM_Change/7/0/iterations:40|*measured_change*|1"
  "change_open_picture_recorded|record_bench|BM_Change/7/1/iterations:40|*measured_change*|1"
  "pattern_640x480_both|pattern_bench|pattern_pdf/640x480_speckled_both|*measured_pattern*|1"
  "pattern_640x480_both_floor|pattern_bench|floor_pdf/640x480_speckled_both|*measured_floor*|1"
  "pattern_640x480_noise|pattern_bench|pattern_pdf/640x480_noise|*measured_pattern*|1"
  "pattern_640x480_noise_floor|pattern_bench|floor_pdf/640x480_noise|*measured_floor*|1"
  "pattern_200x150|pattern_bench|pattern_pdf/200x150_speckled|*measured_pattern*|1"
  "pattern_200x150_floor|pattern_bench|floor_pdf/200x150_speckled|*measured_floor*|1"
  "pattern_200x150_noise|pattern_bench|pattern_pdf/200x150_noise|*measured_pattern*|1"
  "pattern_200x150_noise_floor|pattern_bench|floor_pdf/200x150_noise|*measured_floor*|1"
)

wanted() {
  [ $# -eq 0 ] && return 0
  local n
  for n in "${@:2}"; do [ "$n" = "$1" ] && return 0; done
  return 1
}

printf '%-28s %16s  %s\n' figure instructions command
for f in "${figures[@]}"; do
  IFS='|' read -r name binary bench function calls <<<"$f"
  if [ $# -gt 0 ] && ! wanted "$name" "$@"; then continue; fi
  out="$work/$name.out"
  cmd=(valgrind --tool=callgrind --callgrind-out-file="$out" "--toggle-collect=$function"
    "$build/bench/$binary" "--benchmark_filter=^$bench\$" --benchmark_min_time=0.01)
  "${cmd[@]}" >"$work/$name.log" 2>&1
  iterations=$(awk -v b="$bench" '$1 == b { print $6 }' "$work/$name.log")
  total=$(callgrind_annotate "$out" 2>/dev/null | awk '/PROGRAM TOTALS/ { gsub(",", "", $1); print $1 }')
  per=$(awk -v t="$total" -v i="$iterations" -v c="$calls" 'BEGIN { printf "%.1f", t / i / c }')
  printf '%-28s %16s  %s\n' "$name" "$per" "${cmd[*]/--callgrind-out-file=*/--callgrind-out-file=$name.out}"
done
