#!/usr/bin/env bash
# Screenshots of the key screens in small windows, to look at: the start page, levels, games to
# join, host page, shop and options of the main menu, and a level's display, pause and game over,
# and the host's lobby. Each screen is reached by keys alone in a run of its own, so one that goes
# wrong does not shift the rest.
#
#   tools/ui/screen_sizes.sh [BUILD_DIR] [OUT_DIR] [LANGUAGE] [SIZE...]
#   (defaults: build, a new folder under /tmp, ru, 800x480 480x800)
#
# Runs in a network namespace of its own: the lobby's listener and announcer reach nothing
# outside it.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../../build}" && pwd)
out=${2:-$(mktemp -d /tmp/screen-sizes-XXXXXX)}
language=${3:-ru}
shift $(($# < 3 ? $# : 3)) || true
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(800x480 480x800)
mkdir -p "$out"
out=$(cd "$out" && pwd)
if [ -z "${SIZES_IN_NAMESPACE:-}" ]; then
  exec env SIZES_IN_NAMESPACE=1 unshare -rn "$0" "$build" "$out" "$language" "${sizes[@]}"
fi
ip link set lo up 2>/dev/null || true
for tool in Xvfb xdotool python3; do
  command -v "$tool" >/dev/null || { echo "sizes: $tool is not installed"; exit 2; }
done

xvfb=
game=
cleanup() {
  [ -n "$game" ] && kill "$game" 2>/dev/null || true
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null || true
}
trap cleanup EXIT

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
  PICTURES="$here" python3 -c '
import os, sys
sys.path.insert(0, os.environ["PICTURES"])
import pictures
w, h, rows = pictures.read_xwd(sys.argv[1])
pictures.write_png(sys.argv[2], w, h, rows)' "$fb/Xvfb_screen0" "$out/$size-$1.png"
  echo "sizes: $out/$size-$1.png"
}
# Starts the game with the given options in a window the size of the screen.
start() {
  mkdir -p "$data"
  printf '{"CoinCount": {"i": 1000}, "Language": {"s": "%s"}}' "$language" >"$data/settings.json"
  env -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy "$build/app/tanks" --software --data-dir "$data" \
    --nickname "Игрок" "$@" >>"$out/$size-game.log" 2>&1 &
  game=$!
  local window
  window=$(xdotool search --sync --onlyvisible --pid "$game" | head -1)
  xdotool windowmove "$window" 0 0 windowsize "$window" "$width" "$height"
  xdotool windowfocus --sync "$window" 2>/dev/null || true
  sleep 2.5
}
stop() {
  kill "$game" 2>/dev/null || true
  wait "$game" 2>/dev/null || true
  game=
}

for size in "${sizes[@]}"; do
  width=${size%x*}
  height=${size#*x}
  display=":$((200 + ($$ + ${#size} + width) % 500))"
  fb="$out/fb-$size"
  data="$out/data-$size"
  mkdir -p "$fb"
  Xvfb "$display" -screen 0 "${width}x${height}x24" -fbdir "$fb" -nolisten tcp \
    >"$out/$size-xvfb.log" 2>&1 &
  xvfb=$!
  export DISPLAY=$display
  for _ in $(seq 50); do xdotool getmouselocation >/dev/null 2>&1 && break; sleep 0.1; done

  start; shot menu; stop
  start; key Down; key Return 1; shot levels; stop
  start; key Down; key Down; key Return 1; shot join; stop
  start; key Down; key Down; key Down; key Return 1; shot host; stop
  start; for _ in 1 2 3 4; do key Down; done; key Return 1; shot shop; stop
  start; for _ in 1 2 3 4 5; do key Down; done; key Return 1; shot options; stop
  start --level 1; shot level; key Escape 1; shot pause; stop
  # Into the lava beside the start, as the keyboard journey does.
  start --level 1; hold 0.25 Right; hold 0.9 Up; sleep 3; shot gameover; stop
  start --host --lobby-address 127.0.0.1; sleep 1; shot lobby; stop

  kill "$xvfb" 2>/dev/null || true
  wait "$xvfb" 2>/dev/null || true
  xvfb=
done
echo "sizes: screenshots in $out"
