#!/usr/bin/env bash
# Builds the libFuzzer programs of tests/fuzz with clang (address and
# undefined-behaviour sanitizers) into build-fuzz/ and runs each for a while.
# Usage: tools/fuzz.sh [seconds per target, default 60] [target names...]
# Needs clang and its runtime libraries (Debian: clang, libclang-rt-14-dev).
# Each target's corpus starts from tests/fuzz/seeds/<name> and grows in
# build-fuzz/corpus/<name>; findings are written to build-fuzz/findings/.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${ORVO_FUZZ_BUILD_DIR:-$root/build-fuzz}"
seconds="${1:-60}"
shift || true
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for dir in "$root"/tests/fuzz/seeds/*/; do targets+=("$(basename "$dir")"); done
fi
if [ ! -f "$build/CMakeCache.txt" ]; then
  CC=clang CXX=clang++ cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORVO_FUZZ=ON -DORVO_BUILD_BENCH=OFF
fi
cmake --build "$build" -j "${ORVO_FUZZ_JOBS:-3}" --target "${targets[@]/#/fuzz_}"
mkdir -p "$build/findings"
status=0
for name in "${targets[@]}"; do
  corpus="$build/corpus/$name"
  mkdir -p "$corpus"
  echo "== fuzz_$name for ${seconds}s"
  QT_QPA_PLATFORM=offscreen TZ="${TZ:-Asia/Shanghai}" \
    "$build/bin/fuzz_$name" -max_total_time="$seconds" -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$build/findings/$name-" "$corpus" "$root/tests/fuzz/seeds/$name" || status=1
done
exit $status
