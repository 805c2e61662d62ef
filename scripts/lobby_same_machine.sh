#!/usr/bin/env bash
# Two windowed copies of the game on one machine find each other, whichever starts first: a
# host (its lobby screen) and a menu (on its page of games to join), both under Xvfb. A case
# passes when the menu lists the host within three announcement periods (3 s) of the later of
# the two being up (the host announcing, the menu listening); the time from the later process's
# launch, start-up included, is printed too.
#
#   loopback  the host announces on 127.0.0.1 only (--lobby-address 127.0.0.1); the menu
#             listens on every address, as a windowed menu does
#   network   (root only) the default set-up, the host broadcasting on every IPv4 network
#   offline   (root only) the default set-up on a machine with no IPv4 network but loopback
#
# As root every case runs inside a network namespace made here (loopback and, but for the
# offline case, one veth network 10.79.0.1/24), removed at the end, so nothing reaches this
# machine's networks and no other run's port 9999 is in the way. Without root only the loopback case runs, on this machine's
# loopback. A screenshot of each menu goes to the work folder, which is printed.
#
# Usage: scripts/lobby_same_machine.sh [BUILD_DIR]   (default: build). Exit 0 when every case passes.
set -u
build=${1:-build}
tanks=$(realpath "$build/app/tanks") || exit 2
for tool in Xvfb xdotool perl bc; do
  command -v "$tool" >/dev/null || { echo "needs $tool (scripts/setup.sh installs it)"; exit 2; }
done
work=$(mktemp -d /tmp/tanks_lobby_XXXXXX)
ns=""
networked_ns="" offline_ns=""
pids=()
period=1  # the lobby's announcement period, seconds
limit=$((3 * period))

cleanup() {
  pkill -f -- "--data-dir $work/" 2>/dev/null
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
  wait 2>/dev/null
  for n in $networked_ns $offline_ns; do ip netns del "$n" 2>/dev/null; done
}
trap cleanup EXIT

in_ns() {
  if [ -n "$ns" ]; then ip netns exec "$ns" "$@"; else "$@"; fi
}

if [ "$(id -u)" = 0 ]; then
  networked_ns="tanks_lobby_$$" offline_ns="tanks_lobby_offline_$$"
  ip netns add "$networked_ns" && ip -n "$networked_ns" link set lo up &&
    ip -n "$networked_ns" link add va type veth peer name vb &&
    ip -n "$networked_ns" addr add 10.79.0.1/24 dev va &&
    ip -n "$networked_ns" link set va up && ip -n "$networked_ns" link set vb up &&
    ip netns add "$offline_ns" && ip -n "$offline_ns" link set lo up ||
    { echo "cannot make the network namespaces"; exit 2; }
  cases="loopback network offline"
else
  echo "not root: only the loopback case, on this machine's loopback"
  cases="loopback"
fi

now() { perl -MTime::HiRes=time -e 'printf "%.3f\n", time'; }
# Each log line carries the time it was written, so waiting for a line never skews a measure.
stamp() { perl -MTime::HiRes=time -ne '$|=1; printf "%.3f %s", time, $_'; }
# The time of the first line of file $1 holding the text $2, waiting up to $3 seconds for it.
seen_at() {
  local i line
  for i in $(seq $(($3 * 20))); do
    line=$(grep -m1 -- "$2" "$1" 2>/dev/null) && { echo "${line%% *}"; return 0; }
    sleep 0.05
  done
  return 1
}
# Starts the game with the arguments after $1, its log (line-buffered, stamped) in $1.
launch() {
  local log=$1
  shift
  in_ns env DISPLAY="$display" stdbuf -oL -eL "$tanks" "$@" 2>&1 | stamp >"$log" &
  pids+=($!)
}
# The visible window of the game whose --data-dir is $1, once it is mapped.
window_of() {
  local i pid w=""
  for i in $(seq 150); do
    pid=$(pgrep -n -f -- "--data-dir $1") &&
      w=$(in_ns env DISPLAY="$display" xdotool search --onlyvisible --pid "$pid" 2>/dev/null | head -1)
    if [ -n "$w" ]; then echo "$w"; return 0; fi
    sleep 0.1
  done
  return 1
}
start_host() {
  host_started=$(now)
  launch "$dir/host.log" --host --nickname Hosty --data-dir "$dir/host" --software --seconds 40 \
    "${host_extra[@]}"
  window=$(window_of "$dir/host") && in_ns env DISPLAY="$display" xdotool windowmove "$window" 0 0
}
start_menu() {
  menu_started=$(now)
  launch "$dir/menu.log" --data-dir "$dir/menu" --software --screenshot "$dir/menu.png" --after 25
  window=$(window_of "$dir/menu") || return 1
  in_ns env DISPLAY="$display" xdotool windowmove "$window" 1300 0
  sleep 0.5
  # The menu's Join button sits at the centre of its window.
  in_ns env DISPLAY="$display" xdotool mousemove --window "$window" 640 360 click 1
}

display_number=$((90 + $$ % 100))
failed=0
for kind in $cases; do
  for order in host-first menu-first; do
    name="$kind-$order"
    if [ -n "$networked_ns" ]; then
      ns=$networked_ns
      [ "$kind" = offline ] && ns=$offline_ns
    fi
    dir="$work/$name"
    mkdir -p "$dir/host" "$dir/menu"
    while [ -e "/tmp/.X$display_number-lock" ]; do display_number=$((display_number + 1)); done
    display=":$display_number"
    display_number=$((display_number + 1))
    in_ns Xvfb "$display" -screen 0 2600x760x24 -nolisten tcp >"$dir/xvfb.log" 2>&1 &
    xvfb=$!
    pids+=($xvfb)
    sleep 1
    host_extra=()
    [ "$kind" = loopback ] && host_extra=(--lobby-address 127.0.0.1)

    if [ "$order" = host-first ]; then
      start_host
      sleep 2
      start_menu
      later=$menu_started up_log="$dir/menu.log" up_line="Loading scene MainMenu"
    else
      start_menu
      sleep 2
      start_host
      later=$host_started up_log="$dir/host.log" up_line="Lobby: announced on"
    fi
    if up=$(seen_at "$up_log" "$up_line" 30) &&
      listed=$(seen_at "$dir/menu.log" "games to join: 1" 15); then
      took=$(echo "$listed - $up" | bc)
      from_launch=$(echo "$listed - $later" | bc)
      verdict=$(echo "$took <= $limit" | bc)
    else
      verdict=0
    fi
    # The menu ends with its screenshot; the host and the display then go.
    while pgrep -f -- "--data-dir $dir/menu" >/dev/null; do sleep 0.2; done
    pkill -f -- "--data-dir $dir/host"
    kill "$xvfb" 2>/dev/null
    where=$(grep -m1 "games to join: 1" "$dir/menu.log" | sed 's/.*games to join: 1 //')
    if [ "$verdict" = 1 ]; then
      printf 'PASS %-20s listed %s %.2f s after the later was up (limit %d s), %.2f s after its launch\n' \
        "$name" "$where" "$took" "$limit" "$from_launch"
    else
      printf 'FAIL %-20s not listed within %d s; logs in %s\n' "$name" "$limit" "$dir"
      failed=1
    fi
  done
done
echo "screenshots and logs: $work"
exit $failed
