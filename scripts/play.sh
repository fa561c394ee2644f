#!/usr/bin/env bash
# Installs what the game needs, builds the release game (no tests, no benchmarks) and starts it. Extra
# arguments go to the game.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh play
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DTB_TESTS=OFF -DTB_BENCH=OFF >/dev/null
cmake --build build/release --target trackbike
exec build/release/game/trackbike "$@"
