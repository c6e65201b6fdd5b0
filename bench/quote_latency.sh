#!/usr/bin/env bash
# Quote-to-screen latency of the real client, measured from outside: the
# client runs as in bench/real_client_load.sh (1600x900 virtual screen,
# openbox, logged in as demo, four charts open), against a centre whose
# watched commodity 铜5吨 (which demo holds a lot of) keeps its price except
# at stamps, about every STAMP_MS, while the rest of the feed runs as asked.
# The centre logs each quote's write time (CLOCK_MONOTONIC); bench/
# screen_watch polls the pixels of the figures that show 铜5吨's price about
# 1 000 times a second and takes, per stamp, the first change of each figure
# after it. Per market, with the board in front and then the 铜5吨 chart:
# the client's CPU, wake-ups and memory (bench/client_load.sh), then the
# median, p90 and largest latency per figure (an account whose figures move
# with the feed leaves the account line out: its first change after a stamp
# is the feed's):
#   board     the board's 最新价格 cell of 铜5吨
#   book      the order book's 卖1 and 买1 prices (铜5吨 is the board's current row)
#   account   the account line (its 净值 follows the held lot)
#   pricebox  the chart's price axis, where the price box moves
#   panel     the MA panel's figures
# and a summary per figure over the runs. The machine's load (/proc/loadavg)
# is printed beside each market.
#
# Needs Xvfb, openbox and xdotool, and build/bin/screen_watch (X11 and XShm
# headers: libx11-dev, libxext-dev).
# Usage: bench/quote_latency.sh
# Environment:
#   RUNS (3)                 runs of every market, taken in turn
#   COMMODITIES ("8 200")    centres: the standard 8, or more (generated ones)
#   MARKETS ("quiet 500 5000") quiet: the stamps alone (2 quotes a second);
#                            a number: the busy feed at that many quotes a
#                            second over every commodity, one a packet; a
#                            name of tools/centre_feed.sh (a, b, ...): that feed
#   ACCOUNTS (plain)         what demo holds besides 铜5吨's lot, per market:
#                            plain nothing; busy a bought lot and an open order
#                            in SEED (Cu1T, 铜1吨, quoted by every market but
#                            quiet), its figures moving with the feed, and the
#                            pointer resting on the chart in front (the market
#                            shows as e.g. "b/busy"). Where a user rests:
#                            MARKETS=b ACCOUNTS=busy bench/quote_latency.sh
#   STAMPS (60)              stamps watched per figure set and market
#   STAMP_MS (500)           mean time between stamps (0.8 to 1.2 of it)
#   SECONDS_PER_RUN (10)     the CPU window per market and view
#   SETTLE (10)              seconds after login and after changing the view
#   ORVO_DISPLAY (60), ORVO_BUILD_DIR (build/), SHOTS (folder for screenshots)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
. "$root/bench/real_client_session.sh"
. "$root/tools/centre_feed.sh"
runs="${RUNS:-3}"; settle="${SETTLE:-10}"; secs="${SECONDS_PER_RUN:-10}"
stamps="${STAMPS:-60}"; stamp_ms="${STAMP_MS:-500}"
watch_secs="$(awk -v n="$stamps" -v ms="$stamp_ms" 'BEGIN {printf "%.1f", (n + 1) * ms / 1000}')"
watched=Cu5T
[ -x "$session_bin/screen_watch" ] || { echo "build the screen_watch target first" >&2; exit 1; }

# The figures' rectangles (x,y,w,h) on the maximised main window at 1600x900.
board_figures=(board=122,299,128,20 book=1445,183,75,47 account=20,648,600,18)
chart_figures=(pricebox=1275,150,70,450 panel=20,138,890,18 book=1445,183,75,47 account=20,648,600,18)

work="$(mktemp -d)"
results="$work/results"
: >"$results"
finish() { stop_client_session; rm -rf "$work"; }
trap finish EXIT

centre_args() {  # centre_args <commodities> <market> <account>
  local n="$1" market="$2" account="$3"
  echo "--watch $watched --hold $watched --stamp $stamp_ms --send-log $work/send.log"
  session_account_args "$account"
  case "$market" in
    quiet) echo "--commodities $n --interval 0" ;;
    *[!0-9]*) echo "--commodities $n $(centre_feed_args "$market")" ;;
    *) centre_busy_args "$n" "$market" ;;
  esac
}

# measure <tag> <figures...>: CPU window, then the watcher.
measure() {
  local tag="$1"; shift
  echo "-- $tag  (load $(cut -d' ' -f1-3 /proc/loadavg))"
  "$root/bench/client_load.sh" "$client" "$secs" | tee "$work/load"
  awk -v t="$tag" '/^process CPU/ {c = $3} /^GUI thread/ {w = $4} /^resident/ {m = $2}
                   END {print t, "cpu", c, w, m}' "$work/load" >>"$results"
  "$session_bin/screen_watch" watch "$watch_secs" "$work/send.log" "$watched" "$@" | tee "$work/watch"
  awk -v t="$tag" '$2 == "shown" {print t, $1, $9, $12, $3, $5}' "$work/watch" >>"$results"
  [ -z "${SHOTS:-}" ] || "$session_bin/screen_watch" shot "$SHOTS/$(echo "$tag" | tr ' /' '__').png"
}

# figures_for <account> <figures...>: the figures watched for that account,
# one a line; an account moving with the feed leaves the account line out.
figures_for() {
  local account="$1" f; shift
  for f in "$@"; do
    [ "$account" != plain ] && [ "${f%%=*}" = account ] || echo "$f"
  done
}

for r in $(seq "$runs"); do
  for n in ${COMMODITIES:-8 200}; do
    for market in ${MARKETS:-quiet 500 5000}; do
      for account in ${ACCOUNTS:-plain}; do
        read -r -a args <<<"$(centre_args "$n" "$market" "$account" | tr '\n' ' ')"
        # The market as the results name it, the account's case beside it.
        shown="$market"
        [ "$account" = plain ] || shown="$market/$account"
        echo "== run $r: $n commodities, market $shown; centre: OrvoCentre ${args[*]}"
        # A login the loaded machine missed leaves the centre without a
        # subscriber, and its log empty: start afresh.
        started=""
        for attempt in 1 2 3; do
          rm -f "$work/send.log"
          start_client_session "${ORVO_DISPLAY:-60}" "${args[@]}" || true
          for _ in $(seq 50); do [ -s "$work/send.log" ] && break; sleep 0.2; done
          [ -s "$work/send.log" ] && { started=1; break; }
          echo "(the client did not subscribe: start $attempt failed; windows:" \
            "$(xdotool search --onlyvisible --name . getwindowname %@ 2>/dev/null | tr '\n' '|'))"
          [ -z "${SHOTS:-}" ] || "$session_bin/screen_watch" shot "$SHOTS/failed_start_${r}_${n}_${shown//\//_}_$attempt.png" || true
          stop_client_session
        done
        [ -n "$started" ] || { echo "(skipped: the client did not subscribe)"; continue; }
        session_click 66 309 "$settle"          # 铜5吨's row: the order book shows it
        mapfile -t figures < <(figures_for "$account" "${board_figures[@]}")
        measure "$n $shown board" "${figures[@]}"
        session_chart "$settle"
        [ "$account" = plain ] || session_rest_on_chart
        mapfile -t figures < <(figures_for "$account" "${chart_figures[@]}")
        measure "$n $shown chart" "${figures[@]}"
        stop_client_session
      done
    done
  done
done

# One line per market, view and figure: the runs' median/p90 in ms, then
# missed stamps over all runs; one per market and view for the load.
echo
echo "== summary over $runs runs (load in each section above)"
awk '
  $4 == "cpu" { key = $1 " " $2 " " $3; cpu[key] = cpu[key] sprintf(" %5s%%", $5); wake[key] = wake[key] sprintf(" %4s", $6);
                mem[key] = mem[key] sprintf(" %4s", $7); if (!(key in seenl)) { seenl[key] = 1; order[++n] = key } next }
  { key = $1 " " $2 " " $3 " " $4; fig[key] = fig[key] sprintf(" %6.1f/%-6.1f", $5, $6); missed[key] += $8
    if (!(key in seenf)) { seenf[key] = 1; figs[++m] = key } }
  END {
    printf "%-24s %-9s %s\n", "commodities market view", "figure", "median/p90 ms per run (missed stamps)"
    for (i = 1; i <= m; i++) { split(figs[i], k, " ")
      printf "%-24s %-9s%s (%d)\n", k[1] " " k[2] " " k[3], k[4], fig[figs[i]], missed[figs[i]] }
    printf "\n%-24s %s\n", "commodities market view", "CPU % of a core | GUI wake-ups/s | MiB, per run"
    for (i = 1; i <= n; i++) printf "%-24s%s |%s |%s\n", order[i], cpu[order[i]], wake[order[i]], mem[order[i]]
  }' "$results"
