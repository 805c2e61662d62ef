#!/usr/bin/env bash
# A keyboard-only player under a virtual display: main menu -> level 1 -> pause -> resume -> a
# death in the lava -> retry -> main menu -> shop (buy and wear a skin) -> options (another
# language) -> back. Keys go in through xdotool, no mouse event is sent. Screenshots of each step
# are kept; at the end the settings file must show the skin bought and the language changed.
#
#   tools/ui/keyboard_journey.sh [BUILD_DIR] [OUT_DIR]
#
# Runs in a network namespace of its own: the menu's lobby listener hears nothing from outside.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../../build}" && pwd)
out=${2:-$(mktemp -d /tmp/keyboard-journey-XXXXXX)}
mkdir -p "$out"
out=$(cd "$out" && pwd)
if [ -z "${JOURNEY_IN_NAMESPACE:-}" ]; then
  exec env JOURNEY_IN_NAMESPACE=1 unshare -rn "$0" "$build" "$out"
fi
for tool in Xvfb xdotool python3; do
  command -v "$tool" >/dev/null || { echo "journey: $tool is not installed"; exit 2; }
done

display=":$((200 + $$ % 500))"
mkdir -p "$out/fb" "$out/data"
# Coins for one skin, English to start with.
echo '{"CoinCount": {"i": 1000}, "Language": {"s": "en"}}' >"$out/data/settings.json"
Xvfb "$display" -screen 0 1280x720x24 -fbdir "$out/fb" -nolisten tcp >"$out/xvfb.log" 2>&1 &
xvfb=$!
game=
cleanup() {
  [ -n "$game" ] && kill "$game" 2>/dev/null || true
  kill "$xvfb" 2>/dev/null || true
}
trap cleanup EXIT
export DISPLAY=$display
for _ in $(seq 50); do xdotool getmouselocation >/dev/null 2>&1 && break; sleep 0.1; done

env -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy "$build/app/tanks" --software --data-dir "$out/data" \
  >"$out/game.log" 2>&1 &
game=$!
window=$(xdotool search --sync --onlyvisible --pid "$game" | head -1)
xdotool windowfocus --sync "$window" 2>/dev/null || true
sleep 2

step=0
# A key press; the screen gets a moment to answer.
key() {
  xdotool key --clearmodifiers "$1"
  sleep "${2:-0.35}"
}
hold() {  # keys held together for some seconds
  local keys=("${@:2}")
  for k in "${keys[@]}"; do xdotool keydown "$k"; done
  sleep "$1"
  for k in "${keys[@]}"; do xdotool keyup "$k"; done
}
shot() {
  step=$((step + 1))
  local png
  png=$(printf '%s/%02d-%s.png' "$out" "$step" "$1")
  PICTURES="$here" python3 -c '
import os, sys
sys.path.insert(0, os.environ["PICTURES"])
import pictures
w, h, rows = pictures.read_xwd(sys.argv[1])
pictures.write_png(sys.argv[2], w, h, rows)' "$out/fb/Xvfb_screen0" "$png"
}

shot menu
key Down; key Return; shot levels           # Play
key Down; key Return 3; shot level          # level 1
key Escape 1; shot paused
key Return 1; shot resumed                  # Resume has the focus
# Into the lava beside the start: turn a little to the right, drive on and stay.
hold 0.25 Right
hold 0.9 Up
sleep 3; shot dead
key Return 2; shot retried                  # Retry has the focus
key Escape 1
key Down; key Down; key Return 3; shot menu-again   # Restart, then Main menu
key Down; key Down; key Down; key Down; key Return 1; shot shop   # Play, Join, Host, Shop
key Down; key Down; key Return; shot next-skin     # <, >: the next skin
key Down; key Return; shot bought           # buy (and wear) it
key Escape
key Down; key Down; key Down; key Down; key Down; key Return; shot options
key Up; key Up; key Up                      # from nothing, Up takes the last: Back, Nickname, Language
key Return; shot language
key Escape; shot back
key Up; key Return 2                        # from nothing, Up takes the last: Quit
wait "$game" || true
game=
python3 - "$out/data/settings.json" <<'PY'
import json, sys
s = json.load(open(sys.argv[1]))
skin = s.get("SkinName", {}).get("s")
language = s.get("Language", {}).get("s")
coins = s.get("CoinCount", {}).get("i")
print("journey: skin", skin, "coins", coins, "language", language)
ok = skin not in (None, "PlayerSkin") and coins < 1000 and language == "ru"
sys.exit(0 if ok else 1)
PY
status=$?
grep -c "Loading scene" "$out/game.log" | sed 's/^/journey: scene loads /'
echo "journey: screenshots in $out"
exit $status
