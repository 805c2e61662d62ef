#!/usr/bin/env bash
# Screenshots of the four keys and gates (tools/ui/keys_and_gates.json) under a virtual display,
# and the same pictures as protan, deutan and tritan players see them (tools/ui/colour_blind.py).
# Look at them: the four kinds must differ by their symbols where the colours run together.
#
#   tools/ui/colour_blind_keys.sh [BUILD_DIR] [OUT_DIR]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../../build}" && pwd)
out=${2:-$(mktemp -d /tmp/colour-blind-XXXXXX)}
mkdir -p "$out/data"
env -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy xvfb-run -a -s "-screen 0 1280x720x24" \
  "$build/app/tanks" --software --data-dir "$out/data" --level-file "$here/keys_and_gates.json" \
  --screenshot "$out/keys.png" --after 1.5 >"$out/game.log" 2>&1
python3 "$here/colour_blind.py" "$out/keys.png" "$out"
