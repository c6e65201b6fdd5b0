#!/usr/bin/env bash
# Installs what is missing, builds, and runs the whole test suite.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/tools/install-deps.sh"
"$root/tools/build.sh"
build="${ORVO_BUILD_DIR:-$root/build}"
cd "$build"
jobs="$(nproc 2>/dev/null || echo 2)"
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j "$jobs" "$@"
