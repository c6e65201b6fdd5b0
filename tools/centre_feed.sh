#!/usr/bin/env bash
# The simulated centre's quote feeds by name, as OrvoCentre options. Source it
# and call centre_feed_args <name>, or run it with the name to print them.
#   calm (or empty): the default walk, every commodity once a second, a step's
#                    quotes written together
#   a: the busy feed over all 8 commodities, 500 quotes a second, one a packet
#   b: the busy feed over four commodities (the last four of the centre's list:
#      白银5千克, 铜100千克, 铜1吨 and 铜5吨, which quotes six-digit prices
#      near 255 000), 500 quotes a second, one a packet
centre_feed_args() {
  case "${1:-}" in
    "" | calm) ;;
    a) echo "--busy --interval 16" ;;
    b) echo "--busy --busy-commodities 4 --interval 8" ;;
    *)
      echo "unknown feed '$1' (calm, a or b)" >&2
      return 1
      ;;
  esac
}

if [ "${BASH_SOURCE[0]}" = "$0" ]; then
  set -euo pipefail
  centre_feed_args "${1:-}"
fi
