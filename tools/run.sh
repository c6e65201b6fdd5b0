#!/usr/bin/env bash
# Installs what is missing, builds, starts the simulated trading centre on
# 127.0.0.1 (which writes the client's server list pointing at itself and
# serves the update manifest), and starts the launcher, which checks for
# updates and starts the client, on the user's display or, when there is
# none, under a virtual X server. The centre is stopped when the client exits.
# ORVO_FEED=a or b starts the centre with a busy quote feed instead of its
# calm walk (tools/centre_feed.sh): 500 quotes a second, one a packet, over
# all 8 commodities (a) or over four, 铜5吨 at six-digit prices among them (b).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/tools/install-deps.sh"
"$root/tools/build.sh"
build="${ORVO_BUILD_DIR:-$root/build}"
# The client plays its sounds from "Sounds/" relative to its working folder;
# the build writes them beside the program, so it starts there.
cd "$build/bin"
[ -f Sounds/disconnect.wav ] || echo "No Sounds/ beside the client: a dropped link stays silent." >&2

centre_pid=""
stop_centre() {
  if [ -n "$centre_pid" ]; then
    kill "$centre_pid" 2>/dev/null || true
    wait "$centre_pid" 2>/dev/null || true
  fi
}
. "$root/tools/centre_feed.sh"
feed_args="$(centre_feed_args "${ORVO_FEED:-}")"
read -r -a centre_args <<<"$feed_args"
if [ -x ./OrvoCentre ]; then
  centre_log="$(mktemp "${TMPDIR:-/tmp}/orvo-centre.XXXXXX.log")"
  ./OrvoCentre ${centre_args[@]+"${centre_args[@]}"} >"$centre_log" 2>&1 &
  centre_pid=$!
  trap stop_centre EXIT
  # Wait for the centre to listen: at most 10 s.
  for _ in $(seq 100); do
    grep -q "OrvoCentre ready" "$centre_log" && break
    kill -0 "$centre_pid" 2>/dev/null || break
    sleep 0.1
  done
  if ! grep -q "OrvoCentre ready" "$centre_log"; then
    echo "The simulated centre did not start:" >&2
    cat "$centre_log" >&2
    exit 1
  fi
  echo "Simulated centre running (log: $centre_log). Log in as demo / 123456."
else
  echo "No simulated centre in this build (tests are off); the launcher finds no update server and starts the client." >&2
fi

# The launcher starts the client detached and ends; wait until every client
# of this build has ended too (found by its program file).
run_launcher() {
  ./launcher
  local pid running
  while :; do
    running=""
    for pid in /proc/[0-9]*; do
      [ "$pid/exe" -ef ./OrvoClient ] && running=1 && break
    done
    [ -n "$running" ] || break
    sleep 1
  done
}
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  run_launcher
else
  xvfb-run -a -s "-screen 0 1600x900x24" bash -c "$(declare -f run_launcher); run_launcher"
fi
