#!/usr/bin/env bash
# Samples a running client: CPU share of a core, GUI-thread wake-ups
# (voluntary context switches) per second, the busiest other threads' CPU,
# and resident memory, over one window of the given seconds.
# Usage: client_load.sh <pid> [seconds]
set -euo pipefail
pid="$1"; secs="${2:-10}"
hz="$(getconf CLK_TCK)"
ticks() { awk '{print $14 + $15}' "$1"; }
vol() { awk '/^voluntary_ctxt_switches/ {print $2}' "/proc/$pid/task/$pid/status"; }
declare -A t0
for t in /proc/$pid/task/*; do t0[$(basename "$t")]="$(ticks "$t/stat")"; done
p0="$(ticks /proc/$pid/stat)"; v0="$(vol)"
sleep "$secs"
p1="$(ticks /proc/$pid/stat)"; v1="$(vol)"
awk -v a="$p0" -v b="$p1" -v hz="$hz" -v s="$secs" 'BEGIN {printf "process CPU %.1f %%\n", (b - a) * 100 / hz / s}'
awk -v a="$v0" -v b="$v1" -v s="$secs" 'BEGIN {printf "GUI thread wake-ups %.0f /s\n", (b - a) / s}'
for t in /proc/$pid/task/*; do
  id="$(basename "$t")"; [ -n "${t0[$id]:-}" ] || continue
  name="$(cat "$t/comm")"; d=$(( $(ticks "$t/stat") - ${t0[$id]} ))
  [ "$d" -gt 0 ] && awk -v d="$d" -v hz="$hz" -v s="$secs" -v n="$name" -v i="$id" 'BEGIN {printf "  thread %s %s %.1f %%\n", i, n, d * 100 / hz / s}'
done
awk '/^VmRSS/ {printf "resident %.0f MiB\n", $2 / 1024}' "/proc/$pid/status"
