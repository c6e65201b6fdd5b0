#!/usr/bin/env bash
# Installs what is missing, builds, and starts the client the way the
# launcher does (start argument "11&11"), on the user's display or, when
# there is none, under a virtual X server.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/tools/install-deps.sh"
"$root/tools/build.sh"
build="${ORVO_BUILD_DIR:-$root/build}"
cd "$build/bin"
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec ./OrvoClient "11&11" "$@"
else
  exec xvfb-run -a -s "-screen 0 1600x900x24" ./OrvoClient "11&11" "$@"
fi
