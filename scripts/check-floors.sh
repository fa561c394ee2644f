#!/usr/bin/env bash
# The floors of docs/ARCHITECTURE.md, checked: a folder includes and links only what stands below it.
#   engine -> services -> core -> bike -> level -> construction, online -> menus -> game (and tools)
# Fails on an #include of a higher folder or of a sibling on the same floor, on a game folder including an
# outside library other than nlohmann-json, and (given a configured build folder) on a CMake link up the
# floors or in a loop.
#   scripts/check-floors.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."

failures=0
fail() {
  echo "floors: $*" >&2
  failures=$((failures + 1))
}

# Floor of each area; tests/ and bench/ stand with the area they test, fuzz/ with core.
FLOORS='engine=0 services=1 core=2 fuzz=2 bike=3 level=4 construction=5 online=5 menus=6 game=7 tools=7'
floors_awk='
  BEGIN { n = split(floors, kv, " "); for (i = 1; i <= n; i++) { split(kv[i], p, "="); floor[p[1]] = p[2] } }
  function area(path) { sub(/^(tests|bench)\//, "", path); sub(/\/.*/, "", path); return path == "fuzz" ? "core" : path }
  function upward(from, to) {
    if (!(from in floor) || !(to in floor)) return 0
    return floor[to] > floor[from] || (floor[to] == floor[from] && to != from)
  }'

# The sources of the given folders (those that exist).
sources() {
  local dirs=()
  for d in "$@"; do [ -d "$d" ] && dirs+=("$d"); done
  [ ${#dirs[@]} -eq 0 ] || find "${dirs[@]}" -type f \( -name '*.h' -o -name '*.hpp' -o -name '*.cpp' \) | sort
}

# Includes.
while IFS= read -r problem; do
  fail "$problem"
done < <(sources engine services core bike level construction online menus game tools tests bench fuzz |
  xargs grep -Hn '^#include "' |
  awk -v floors="$FLOORS" "$floors_awk"'
    {
      split($0, a, ":"); file = a[1]; line = a[2]
      target = $0; sub(/^[^"]*"/, "", target); sub(/".*/, "", target)
      from = area(file); to = area(target)
      if (upward(from, to)) printf "%s:%s includes %s (%s stands above or beside %s)\n", file, line, target, to, from
    }')

# Outside libraries: only the engine and the services wrap them; the game folders use nlohmann-json alone.
outside='^#include <(zlib|libdeflate|SDL|GL/|epoxy/|AL/|al\.h|alc\.h|bullet/|bt[A-Z]|Bullet|curl/|sqlite3|httplib|ft2build|freetype|stb)'
while IFS= read -r hit; do
  fail "$hit: a game folder reaches an outside library directly"
done < <(sources core bike level construction online menus game | xargs grep -nE "$outside" || true)

# Links: every edge of CMake's target graph goes down the floors, and the graph has no loop.
build=${1:-}
if [ -n "$build" ]; then
  graph_dir=$(mktemp -d)
  trap 'rm -rf "$graph_dir"' EXIT
  cmake --graphviz="$graph_dir/targets.dot" "$build" >/dev/null
  # A target's floor by its name; a library linked whole appears by its file name.
  edges=$(grep -E '^ *"node[0-9]+" -> "node[0-9]+".*// ' "$graph_dir/targets.dot" |
    sed -E 's#.*// (.*) -> (.*)$#\1 \2#; s#[^ ]*/lib([a-z_0-9]+)\.a#\1#g')
  while IFS= read -r problem; do
    [ -n "$problem" ] && fail "$problem"
  done < <(awk -v floors="$FLOORS" "$floors_awk"'
    function target_area(t) {
      if (t ~ /^engine_/) return "engine"
      if (t ~ /^services_/) return "services"
      if (t ~ /^game_core/ || t ~ /_fuzz$/) return "core"
      if (t ~ /^game_bike/) return "bike"
      if (t ~ /^game_(level|hud)/) return "level"
      if (t ~ /^game_construction/) return "construction"
      if (t ~ /^game_online/) return "online"
      if (t ~ /^game_menus/) return "menus"
      if (t ~ /^game_/ || t == "trackbike") return "game"
      if (t == "bike_run" || t == "content_check" || t == "level_time") return "tools"
      return ""
    }
    {
      from = target_area($1); to = target_area($2)
      if (from != "" && to != "" && upward(from, to))
        printf "target %s links %s (%s stands above or beside %s)\n", $1, $2, to, from
    }' <<<"$edges")
  pairs=$(awk '$1 != $2' <<<"$edges")
  if ! tsort <<<"$pairs" >/dev/null 2>"$graph_dir/tsort.err"; then
    fail "the link graph has a loop: $(tr '\n' ' ' <"$graph_dir/tsort.err")"
  fi
fi

if [ "$failures" -gt 0 ]; then
  echo "floors: $failures problem(s); see docs/ARCHITECTURE.md" >&2
  exit 1
fi
if [ -n "$build" ]; then
  echo "floors: every include and link goes down the floors"
else
  echo "floors: every include goes down the floors"
fi
