#!/usr/bin/env bash
# Samples a running client: CPU share of a core, GUI-thread wake-ups
# (voluntary context switches) per second, each busy thread's CPU and
# wake-ups, and resident memory, over one window of the given seconds.
# Usage: client_load.sh <pid> [seconds]
set -euo pipefail
pid="$1"; secs="${2:-10}"
hz="$(getconf CLK_TCK)"
ticks() { awk '{print $14 + $15}' "$1/stat"; }
vol() { awk '/^voluntary_ctxt_switches/ {print $2}' "$1/status"; }
declare -A t0 w0 t1 w1
read_all() {  # read_all <ticks array> <wake-ups array>
  local -n ts="$1" ws="$2"
  for t in /proc/$pid/task/*; do
    ts[$(basename "$t")]="$(ticks "$t")"; ws[$(basename "$t")]="$(vol "$t")"
  done
}
p0="$(ticks /proc/$pid)"; read_all t0 w0
sleep "$secs"
p1="$(ticks /proc/$pid)"; read_all t1 w1
awk -v a="$p0" -v b="$p1" -v hz="$hz" -v s="$secs" 'BEGIN {printf "process CPU %.1f %%\n", (b - a) * 100 / hz / s}'
awk -v a="${w0[$pid]}" -v b="${w1[$pid]}" -v s="$secs" 'BEGIN {printf "GUI thread wake-ups %.0f /s\n", (b - a) / s}'
for id in "${!t1[@]}"; do
  [ -n "${t0[$id]:-}" ] || continue
  d=$(( t1[$id] - t0[$id] )); w=$(( w1[$id] - w0[$id] ))
  [ "$d" -gt 0 ] || continue
  name="$(cat "/proc/$pid/task/$id/comm" 2>/dev/null || echo gone)"
  awk -v d="$d" -v w="$w" -v hz="$hz" -v s="$secs" -v n="$name" -v i="$id" \
    'BEGIN {printf "  thread %s %s %.1f %%, %.0f wake-ups/s\n", i, n, d * 100 / hz / s, w / s}'
done | sort -k2,2n
awk '/^VmRSS/ {printf "resident %.0f MiB\n", $2 / 1024}' "/proc/$pid/status"
