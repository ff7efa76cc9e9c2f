#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the optimised build, the same
# tests under AddressSanitizer and UndefinedBehaviorSanitizer (but the window test, and the
# install and package tests, which are about the optimised programs), and the window test.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
jobs="${GIFCHT_JOBS:-$(nproc 2>/dev/null || echo 2)}"
[ "$jobs" -gt 4 ] && jobs=4
"$top/scripts/install-deps.sh"

echo "== optimised build and tests"
"$top/scripts/build.sh" -DGIFCHT_WERROR=ON
(cd "$top/build" && ctest --output-on-failure -j "$jobs")

echo "== sanitizer build and tests"
cmake -S "$top" -B "$top/build-asan" -DCMAKE_BUILD_TYPE=Debug -DGIFCHT_SANITIZE=ON \
  -DGIFCHT_BENCH=OFF -DGIFCHT_WERROR=ON >/dev/null
cmake --build "$top/build-asan" -j "$jobs"
(cd "$top/build-asan" && ASAN_OPTIONS=detect_leaks=1 ctest --output-on-failure -j "$jobs" -LE "window|install")
echo "== all tests passed"
