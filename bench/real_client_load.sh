#!/usr/bin/env bash
# The real client under a busy feed, measured as a user runs it: a 1600x900
# virtual screen with a window manager, the simulated centre, the client
# logged in as demo with four charts open, then, for the board and for a
# chart in front, several windows of CPU share, GUI-thread wake-ups,
# per-thread CPU and resident memory, the machine's load beside each, and a
# summary of the runs.
#
# Needs Xvfb, openbox and xdotool (not installed by the project's scripts).
# Usage: [FEED=a|b] [ACCOUNT=plain|busy] bench/real_client_load.sh [centre options...]
#   FEED picks the centre's busy feed (tools/centre_feed.sh), 500 quotes a
#   second, one a packet: a (the default) over all 8 commodities, b over four,
#   铜5吨 at six-digit prices among them. Centre options given replace it.
#   ACCOUNT picks what demo holds (bench/real_client_session.sh): plain (the
#   default) nothing; busy a bought lot and an open order in SEED (default
#   Cu1T, 铜1吨, quoted by every feed), so the account's figures move with the
#   feed, and with the chart in front the pointer rests on the chart. Where a
#   user rests: FEED=b ACCOUNT=busy bench/real_client_load.sh
#   POINTER, with the chart in front: tab (the default with ACCOUNT=plain)
#   leaves it on the chart's tab, chart (the default with ACCOUNT=busy)
#   moves it into the chart's picture and leaves it there.
# Environment: ORVO_BUILD_DIR (default build/), RUNS (3), SECONDS_PER_RUN (10),
#   SETTLE (10, seconds before the first window), SEED (Cu1T), SHOTS (folder
#   for screenshots, taken with build/bin/screen_watch).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
runs="${RUNS:-3}"; secs="${SECONDS_PER_RUN:-10}"; settle="${SETTLE:-10}"
account="${ACCOUNT:-plain}"
pointer="${POINTER:-$([ "$account" = busy ] && echo chart || echo tab)}"
case "$pointer" in chart | tab) ;; *) echo "unknown pointer place '$pointer' (chart or tab)" >&2; exit 1 ;; esac
. "$root/tools/centre_feed.sh"
. "$root/bench/real_client_session.sh"
centre_args=("$@")
if [ ${#centre_args[@]} -eq 0 ]; then
  feed_args="$(centre_feed_args "${FEED:-a}")"
  read -r -a centre_args <<<"$feed_args"
fi
account_opts="$(session_account_args "$account")"
read -r -a account_args <<<"$account_opts"
centre_args+=("${account_args[@]}")
echo "== centre: OrvoCentre ${centre_args[*]}; account: $account; pointer on the $pointer"
work="$(mktemp -d)"
finish() { stop_client_session; rm -rf "$work"; }
trap finish EXIT
# A login the loaded machine missed is started afresh.
for attempt in 1 2 3; do
  start_client_session "${ORVO_DISPLAY:-77}" "${centre_args[@]}" && break
  stop_client_session
  [ "$attempt" -lt 3 ] || exit 1
  echo "(start $attempt failed: the client did not log in)"
done

measure() {
  local what="$1" load
  for r in $(seq "$runs"); do
    load="$(cut -d' ' -f1-3 /proc/loadavg)"
    echo "== $what, run $r  (load $load)"
    "$root/bench/client_load.sh" "$client" "$secs" | tee "$work/run"
    awk -v t="$what" -v l="$load" '/^process CPU/ {c = $3} /^GUI thread/ {w = $4}
                                   END {print t, c, w, l}' "$work/run" >>"$work/results"
  done
  [ -z "${SHOTS:-}" ] || "$session_bin/screen_watch" shot "$SHOTS/$what.png"
}
sleep "$settle"
measure board
session_chart "$settle"
[ "$pointer" = tab ] || session_rest_on_chart
measure chart

echo
echo "== summary over $runs runs, account $account, pointer on the $pointer"
awk '{ cpu[$1] = cpu[$1] sprintf(" %5s%%", $2); wake[$1] = wake[$1] sprintf(" %4s", $3)
       load[$1] = load[$1] sprintf(" %5s", $4); if (!($1 in seen)) { seen[$1] = 1; order[++n] = $1 } }
     END { printf "%-6s %s\n", "view", "CPU % of a core | GUI wake-ups/s | load (1 min), per run"
           for (i = 1; i <= n; i++) printf "%-6s%s |%s |%s\n", order[i], cpu[order[i]], wake[order[i]], load[order[i]] }' \
  "$work/results"
