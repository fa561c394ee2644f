#!/bin/sh
# Finishes the levels made with the authoring tools: runs the level_tool steps of baked_levels.txt on the
# scenes that make_level_scenes.py wrote. Run from the repository root after the generator:
#   tools/level_scenes/bake_levels.sh [LEVEL_TOOL]
# (default build/debug/tools/level_tool/level_tool; build it with
# `cmake --build build/debug --target level_tool`).
set -eu
tool=${1:-build/debug/tools/level_tool/level_tool}
grep -v '^#' tools/level_scenes/baked_levels.txt | grep -v '^$' | while read -r step; do
    # shellcheck disable=SC2086 # each step is a list of arguments
    "$tool" $step
done
