#!/usr/bin/env bash
# Builds the optimised program into build/ (build/gifcht) and fills the ready directory
# build/run with the data files, the printer description and the sample pictures.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
jobs="${GIFCHT_JOBS:-$(nproc 2>/dev/null || echo 2)}"
[ "$jobs" -gt 4 ] && jobs=4
cmake -S "$top" -B "$top/build" -DCMAKE_BUILD_TYPE=Release "$@" >/dev/null
cmake --build "$top/build" -j "$jobs"
