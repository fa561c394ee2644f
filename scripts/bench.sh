#!/usr/bin/env bash
# Builds the release configuration and runs every benchmark, printing the median of several repetitions.
# Extra arguments go to each benchmark binary (e.g. --benchmark_filter=Visit).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh bench
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DTB_TESTS=OFF -DTB_BENCH=ON >/dev/null
cmake --build build/release -j "$(nproc)"
echo "machine: $(nproc) cores"
for bench in $(find build/release/bench -type f -executable -name '*_bench' | sort); do
  echo "== ${bench#build/release/}"
  "$bench" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
    --benchmark_display_aggregates_only=true "$@" 2>&1 | grep -E '_median|^-|Benchmark' || true
done
