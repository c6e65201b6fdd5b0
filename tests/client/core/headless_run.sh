#!/usr/bin/env bash
# The built client, started as the launcher starts it, keeps running under a
# virtual X server until it is stopped.
set -u
client="$1"
command -v xvfb-run >/dev/null || { echo "xvfb-run missing"; exit 1; }
home="$(mktemp -d)"
trap 'rm -rf "$home"' EXIT
XDG_DATA_HOME="$home" timeout 5 xvfb-run -a -s "-screen 0 1280x800x24" "$client" "11&11"
status=$?
# 124: still running when timeout stopped it.
[ "$status" -eq 124 ] || { echo "client ended early with status $status"; exit 1; }
