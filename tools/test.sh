#!/usr/bin/env bash
# Installs what is missing, builds, and runs the whole test suite; then
# builds the fuzz programs with clang (in build-fuzz/) and runs each over its
# seeds, so the clang build and the fuzz programs keep working.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/tools/install-deps.sh"
"$root/tools/build.sh"
build="${ORVO_BUILD_DIR:-$root/build}"
jobs="$(nproc 2>/dev/null || echo 2)"
(cd "$build" && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j "$jobs" "$@")
"$root/tools/fuzz.sh" --seeds
