#!/usr/bin/env bash
# Builds the libFuzzer programs of tests/fuzz with clang (address and
# undefined-behaviour sanitizers) into build-fuzz/ and runs each for a while.
# Usage: tools/fuzz.sh [seconds per target, default 60] [target names...]
#        tools/fuzz.sh --seeds [target names...]
# --seeds runs each program once over its seeds only and stops at the first
# failure of any (the test command does this, so the programs keep building).
# Needs clang and its runtime libraries (Debian: clang, libclang-rt-14-dev;
# tools/install-deps.sh installs them).
# Each target's corpus starts from tests/fuzz/seeds/<name> and grows in
# build-fuzz/corpus/<name>; findings are written to build-fuzz/findings/.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${ORVO_FUZZ_BUILD_DIR:-$root/build-fuzz}"
seedsOnly=0
seconds=60
if [ "${1:-}" = "--seeds" ]; then
  seedsOnly=1
  shift
elif [ $# -gt 0 ]; then
  seconds="$1"
  shift
fi
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for dir in "$root"/tests/fuzz/seeds/*/; do targets+=("$(basename "$dir")"); done
fi
if [ ! -f "$build/CMakeCache.txt" ]; then
  CC=clang CXX=clang++ cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORVO_FUZZ=ON \
    -DORVO_BUILD_BENCH=OFF
fi
jobs="${ORVO_FUZZ_JOBS:-$(nproc 2>/dev/null || echo 2)}"
cmake --build "$build" -j "$jobs" --target "${targets[@]/#/fuzz_}"
mkdir -p "$build/findings"
status=0
for name in "${targets[@]}"; do
  seeds="$root/tests/fuzz/seeds/$name"
  if [ $seedsOnly -eq 1 ]; then
    echo "== fuzz_$name over its seeds"
    # -runs=0: read the seeds, run each once, stop.
    QT_QPA_PLATFORM=offscreen TZ="${TZ:-Asia/Shanghai}" \
      "$build/bin/fuzz_$name" -runs=0 -rss_limit_mb=2048 -artifact_prefix="$build/findings/$name-" "$seeds" \
      || exit 1
    continue
  fi
  corpus="$build/corpus/$name"
  mkdir -p "$corpus"
  echo "== fuzz_$name for ${seconds}s"
  QT_QPA_PLATFORM=offscreen TZ="${TZ:-Asia/Shanghai}" \
    "$build/bin/fuzz_$name" -max_total_time="$seconds" -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$build/findings/$name-" "$corpus" "$seeds" || status=1
done
exit $status
