#!/usr/bin/env bash
# Installs what is missing, builds, and starts the program in the ready directory.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
"$top/scripts/install-deps.sh"
"$top/scripts/build.sh"
cd "$top/build/run"
exec ../gifcht "$@"
