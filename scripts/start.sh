#!/usr/bin/env bash
# Installs what is missing, builds the two programs and the ready directory (in build/,
# as the test command does, but not the tests), and starts the program there.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
jobs="${GIFCHT_JOBS:-$(nproc 2>/dev/null || echo 2)}"
[ "$jobs" -gt 4 ] && jobs=4
"$top/scripts/install-deps.sh"
cmake -S "$top" -B "$top/build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$top/build" -j "$jobs" --target programs
cd "$top/build/run"
exec ../gifcht "$@"
