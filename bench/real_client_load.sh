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
#   SETTLE (10, seconds before the first window), SHOTS (folder for screenshots).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bin="${ORVO_BUILD_DIR:-$root/build}/bin"
runs="${RUNS:-3}"; secs="${SECONDS_PER_RUN:-10}"; settle="${SETTLE:-10}"
. "$root/tools/centre_feed.sh"
centre_args=("$@")
if [ ${#centre_args[@]} -eq 0 ]; then
  feed_args="$(centre_feed_args "${FEED:-a}")"
  read -r -a centre_args <<<"$feed_args"
fi
echo "== centre: OrvoCentre ${centre_args[*]}"
display=":${ORVO_DISPLAY:-77}"
home="$(mktemp -d)"
export XDG_DATA_HOME="$home" DISPLAY="$display"
pids=()
cleanup() { for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done; rm -rf "$home"; }
trap cleanup EXIT

Xvfb "$display" -screen 0 1600x900x24 -nolisten tcp >/dev/null 2>&1 & pids+=($!)
sleep 1
openbox >/dev/null 2>&1 & pids+=($!)
cd "$bin"
./OrvoCentre "${centre_args[@]}" >"$home/centre.log" 2>&1 & pids+=($!)
for _ in $(seq 100); do grep -q "OrvoCentre ready" "$home/centre.log" && break; sleep 0.1; done
./OrvoClient "11&11" >"$home/client.log" 2>&1 & client=$!; pids+=($client)
sleep 5

# Screen positions of the maximised main window at 1600x900 with openbox.
click() { xdotool mousemove "$1" "$2" click 1; sleep "${3:-1}"; }
click 837 492 0.3; xdotool type demo
click 837 524 0.3; xdotool type 123456
click 799 584 5                       # 登录
click 1152 205                        # close the announcement window
for y in 309 230 126 256; do          # 查看图形 of 铜5吨, 白银5千克, 白银100克, 铜100千克
  click 1275 "$y" 2
  click 36 631                        # back to the board
done

measure() {
  local what="$1"
  for r in $(seq "$runs"); do
    echo "== $what, run $r"
    "$root/bench/client_load.sh" "$client" "$secs"
  done
  [ -z "${SHOTS:-}" ] || import -window root "$SHOTS/$what.png"
}
sleep "$settle"
measure board
click 159 631 "$settle"               # the 铜5吨 chart tab
measure chart
