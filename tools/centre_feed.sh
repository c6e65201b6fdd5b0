#!/usr/bin/env bash
# The simulated centre's quote feeds by name, as OrvoCentre options. Source it
# and call centre_feed_args <name>, or run it with the name to print them.
#   calm (or empty): the default walk, every commodity once a second, a step's
#                    quotes written together
#   a: the busy feed over all 8 commodities, 500 quotes a second, one a packet
#   b: the busy feed over four commodities (the last four of the centre's list:
#      白银5千克, 铜100千克, 铜1吨 and 铜5吨, which quotes six-digit prices
#      near 255 000), 500 quotes a second, one a packet
#   a5k: the busy feed over all 8 commodities, 5 000 quotes a second
#   c: a centre of 200 commodities (the 8 and 192 generated ones), the busy
#      feed over all of them, 5 000 quotes a second
# centre_busy_args <commodities> <quotes a second> gives the busy feed over
# every commodity of a centre of that many at that rate, one a packet.
centre_busy_args() {
  awk -v n="$1" -v r="$2" 'BEGIN {printf "--commodities %d --busy --interval %g\n", n, n * 1000 / r}'
}

centre_feed_args() {
  case "${1:-}" in
    "" | calm) ;;
    a) echo "--busy --interval 16" ;;
    b) echo "--busy --busy-commodities 4 --interval 8" ;;
    a5k) centre_busy_args 8 5000 ;;
    c) centre_busy_args 200 5000 ;;
    *)
      echo "unknown feed '$1' (calm, a, b, a5k or c)" >&2
      return 1
      ;;
  esac
}

if [ "${BASH_SOURCE[0]}" = "$0" ]; then
  set -euo pipefail
  centre_feed_args "${1:-}"
fi
