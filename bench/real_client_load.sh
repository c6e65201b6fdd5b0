#!/usr/bin/env bash
# The real client under a busy feed, measured as a user runs it: a 1600x900
# virtual screen with a window manager, the simulated centre, the client
# logged in as demo with four charts open, then, for the board and for a
# chart in front, several windows of CPU share, GUI-thread wake-ups,
# per-thread CPU and resident memory.
#
# Needs Xvfb, openbox and xdotool (not installed by the project's scripts).
# Usage: [FEED=a|b] bench/real_client_load.sh [centre options...]
#   FEED picks the centre's busy feed (tools/centre_feed.sh), 500 quotes a
#   second, one a packet: a (the default) over all 8 commodities, b over four,
#   铜5吨 at six-digit prices among them. Centre options given replace it.
# Environment: ORVO_BUILD_DIR (default build/), RUNS (3), SECONDS_PER_RUN (10),
#   SETTLE (10, seconds before the first window), SHOTS (folder for screenshots,
#   taken with build/bin/screen_watch).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
runs="${RUNS:-3}"; secs="${SECONDS_PER_RUN:-10}"; settle="${SETTLE:-10}"
. "$root/tools/centre_feed.sh"
. "$root/bench/real_client_session.sh"
centre_args=("$@")
if [ ${#centre_args[@]} -eq 0 ]; then
  feed_args="$(centre_feed_args "${FEED:-a}")"
  read -r -a centre_args <<<"$feed_args"
fi
echo "== centre: OrvoCentre ${centre_args[*]}"
trap stop_client_session EXIT
start_client_session "${ORVO_DISPLAY:-77}" "${centre_args[@]}"

measure() {
  local what="$1"
  for r in $(seq "$runs"); do
    echo "== $what, run $r"
    "$root/bench/client_load.sh" "$client" "$secs"
  done
  [ -z "${SHOTS:-}" ] || "$session_bin/screen_watch" shot "$SHOTS/$what.png"
}
sleep "$settle"
measure board
session_chart "$settle"
measure chart
