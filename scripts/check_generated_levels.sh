#!/usr/bin/env bash
# Generates 2,000 co-operative levels (or $1) at each difficulty of the shipped table, from
# seed 1 up, and checks that every one can be finished: an end, every gate the difficulty asks
# for with its key, every key and the end reachable in turn. Needs a release build in build/.
set -euo pipefail
cd "$(dirname "$0")/.."
binary=build/tests/game/generation/test_generated_levels_long
[ -x "$binary" ] || { echo "build first: $binary is missing" >&2; exit 2; }
TANKS_GENERATION_SEEDS="${1:-2000}" SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$binary"
