#!/usr/bin/env bash
# Builds the libFuzzer targets with clang-14 and runs each for a short, bounded time on a fresh corpus
# outside the repository. Exits non-zero when a target finds a crash.
set -euo pipefail
cd "$(dirname "$0")/.."

build=build/fuzz
seconds=${TB_FUZZ_SECONDS:-15}
targets=(save_store_fuzz track_data_fuzz database_tree_fuzz)

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 \
  -DTB_FUZZ=ON -DTB_TESTS=OFF -DTB_BENCH=OFF -DTB_SANITIZE=ON >/dev/null
cmake --build "$build" --target "${targets[@]}" -j "$(nproc)"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
for t in "${targets[@]}"; do
  corpus="$work/$t"
  mkdir -p "$corpus"
  echo "fuzzing $t for ${seconds}s"
  # Crash reproducers go to the work folder too, not into the repository.
  if ! TB_FUZZ_SEEDS="$corpus" "$build/fuzz/$t" -max_total_time="$seconds" -print_final_stats=1 \
      -artifact_prefix="$work/$t-" "$corpus" >"$work/$t.log" 2>&1; then
    echo "error: $t found a crash:" >&2
    tail -n 60 "$work/$t.log" >&2
    status=1
  else
    grep -E 'stat::number_of_executed_units|Done' "$work/$t.log" | tail -n 2 || true
  fi
done
exit $status
