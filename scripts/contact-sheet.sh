#!/usr/bin/env bash
# A contact sheet of the levels: one screenshot of every level of content/Json/Levels.json, in its order,
# halfway through the level's scripted good run, tiled into one picture with each level's code.
# Usage: scripts/contact-sheet.sh [OUT.png]   (default: contact-sheet.png)
# Builds the release game and the tile tool first; the shots are taken through SDL's offscreen driver, so
# no display is needed.
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-contact-sheet.png}
build=build/release
scripts/install-deps.sh play
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTB_TESTS=OFF -DTB_BENCH=OFF >/dev/null
cmake --build "$build" -j6 --target trackbike contact_sheet

shots=$(mktemp -d)
trap 'rm -rf "$shots"' EXIT
plan=$("$build/tools/contact_sheet/contact_sheet" --plan content)

# Four shots at a time; each run starts from its own empty data folder.
echo "$plan" | SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null xargs -P 4 -L 1 sh -c '
    index=$1 code=$2 frame=$3
    "$0/game/trackbike" --frames "$frame" --level "$index" --dev --data-dir "'"$shots"'/data-$index" \
        --input "content/input/level-$index.txt" --screenshot "'"$shots"'/$index.png" >/dev/null 2>&1 ||
        echo "level $index: no screenshot" >&2
' "$build"

tiles=()
while read -r index code frame; do
    tiles+=("$code=$shots/$index.png")
done <<< "$plan"
"$build/tools/contact_sheet/contact_sheet" --tile "$out" 6 "${tiles[@]}"
