#!/usr/bin/env bash
# The floors of the build: the engine includes no game or app header, and every game floor
# includes only its own headers and those of the floors below it. The floor list, bottom to top,
# is the one game/CMakeLists.txt builds the libraries from. Prints every breach and fails on any.
set -euo pipefail
cd "$(dirname "$0")/.."

floors=$(sed -n 's/^set(TANKS_GAME_FLOORS \(.*\))$/\1/p' game/CMakeLists.txt)
if [ -z "$floors" ]; then
  echo "check_layers: no TANKS_GAME_FLOORS list in game/CMakeLists.txt"
  exit 2
fi

awk -v floors="$floors" '
  BEGIN {
    n = split(floors, list, " ")
    for (i = 1; i <= n; ++i) rank[list[i]] = i
    breaches = 0
  }
  FNR == 1 {
    split(FILENAME, part, "/")
    layer = part[1]
    floor = part[2]
    if (layer == "game" && !(floor in rank)) {
      print FILENAME ": folder game/" floor "/ is not a floor (add it to TANKS_GAME_FLOORS)"
      ++breaches
    }
  }
  /^[ \t]*#[ \t]*include[ \t]*"/ {
    match($0, /"[^"]*"/)
    path = substr($0, RSTART + 1, RLENGTH - 2)
    split(path, inc, "/")
    bad = ""
    if (layer == "engine" && (inc[1] == "game" || inc[1] == "app"))
      bad = "the engine includes no " inc[1] " header"
    else if (layer == "game" && inc[1] == "app")
      bad = "the game includes no app header"
    else if (layer == "game" && inc[1] == "game" && (floor in rank)) {
      if (!(inc[2] in rank))
        bad = "game/" inc[2] "/ is not a floor"
      else if (rank[inc[2]] > rank[floor])
        bad = "floor " floor " includes the higher floor " inc[2]
    }
    if (bad != "") {
      print FILENAME ":" FNR ": " bad ": " path
      ++breaches
    }
  }
  END {
    if (breaches) {
      print breaches " layering breach(es); floors from the bottom: " floors
      exit 1
    }
  }
' $(git ls-files 'engine/*.h' 'engine/*.cpp' 'game/*.h' 'game/*.cpp' 2>/dev/null ||
    find engine game -name '*.h' -o -name '*.cpp')
echo "check_layers: every include points down the floors ($floors)"
