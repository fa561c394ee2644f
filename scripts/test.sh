#!/usr/bin/env bash
# Installs what is missing, builds everything with sanitizers and warnings as errors, and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh test

jobs=$(nproc)
cmake -S . -B build/debug -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTB_SANITIZE=ON -DTB_TESTS=ON -DTB_BENCH=ON >/dev/null
# Includes and links go down the floors of docs/ARCHITECTURE.md.
scripts/check-floors.sh build/debug
cmake --build build/debug -j "$jobs"
ctest --test-dir build/debug --output-on-failure -j "$jobs" --timeout 600

# Short, bounded fuzzing of the decoders of outside input.
if [ -f fuzz/CMakeLists.txt ]; then
  scripts/run-fuzzers.sh
fi
