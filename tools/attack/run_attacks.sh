#!/usr/bin/env bash
# Each attack of the hostile client, run for 60 s against a separate host `tanks` process with
# one honest client process, all on this machine's loopback: the host headless on the
# autopilot, its lobby announced on 127.0.0.1 only, the honest client joining 127.0.0.1, the
# attacker bound to 127.0.0.2. Measures the host's resident memory (from /proc, sampled twice a
# second), the host's log lines and the attacker's score as the host gave it, and prints a table
# with met or MISSED for each goal. Takes a few minutes: it is not part of the test suite.
#
# Usage: tools/attack/run_attacks.sh [build folder] [attack ...]
#   (default: build; every attack: flood score explode steer refused halfopen)
# ATTACK_SECONDS changes the length of each attack (60), PARALLEL how many run at once (3),
# HALFOPEN_RATE the connects a second that never complete (5).
set -euo pipefail
cd "$(dirname "$0")/../.."
build="${1:-build}"
shift || true
attacks=("$@")
[ ${#attacks[@]} -eq 0 ] && attacks=(flood score explode steer refused halfopen)
seconds="${ATTACK_SECONDS:-60}"
parallel="${PARALLEL:-3}"
tanks="$build/app/tanks"
attacker="$build/tests/game/flow/attack/tanks-attack"
for b in "$tanks" "$attacker"; do
  [ -x "$b" ] || { echo "run_attacks: $b is not built"; exit 2; }
done
work="$(mktemp -d /tmp/tanks-attacks-XXXXXX)"

udp_bound() {  # whether some socket is bound to UDP port $1
  local hex
  hex=$(printf ':%04X' "$1")
  awk -v h="$hex" 'NR > 1 && substr($2, length($2) - 4) == h { found = 1 } END { exit !found }' \
    /proc/net/udp
}

free_port() {
  local p
  while :; do
    p=$((20000 + RANDOM % 40000))
    udp_bound "$p" || { echo "$p"; return; }
  done
}

run_one() {
  local attack=$1 dir="$work/$1" port players host_pid client_pid attack_pid peak=0 rss
  mkdir -p "$dir"
  port=$(free_port)
  # The half-open attacker never becomes a player.
  players=3
  [ "$attack" = halfopen ] && players=2
  local game_time=$seconds host_seconds=$((seconds + 25)) client_seconds=$((seconds + 20))
  "$tanks" --headless --autopilot --nickname host --data-dir "$dir/host" --report "$dir/host.json" \
    --seed 1 --host --mode deathmatch --port "$port" --lobby-address 127.0.0.1 \
    --players "$players" --seconds "$host_seconds" --map arena --game-time "$game_time" \
    >"$dir/host.log" 2>&1 &
  host_pid=$!
  for _ in $(seq 100); do udp_bound "$port" && break; sleep 0.1; done
  if [ "$attack" = halfopen ]; then
    # The flood is on before the honest player tries to join.
    "$attacker" --attack halfopen --port "$port" --seconds "$seconds" \
      --rate "${HALFOPEN_RATE:-5}" >"$dir/attack.out" \
      2>"$dir/attack.err" &
    attack_pid=$!
    sleep 2
    "$tanks" --headless --autopilot --nickname honest --data-dir "$dir/client" \
      --report "$dir/client.json" --seed 2 --join "127.0.0.1:$port" --seconds "$client_seconds" \
      >"$dir/client.log" 2>&1 &
    client_pid=$!
  else
    "$tanks" --headless --autopilot --nickname honest --data-dir "$dir/client" \
      --report "$dir/client.json" --seed 2 --join "127.0.0.1:$port" --seconds "$client_seconds" \
      >"$dir/client.log" 2>&1 &
    client_pid=$!
    sleep 1
    "$attacker" --attack "$attack" --port "$port" --seconds "$seconds" \
      >"$dir/attack.out" 2>"$dir/attack.err" &
    attack_pid=$!
  fi
  while kill -0 "$host_pid" 2>/dev/null; do
    rss=$(awk '/^VmRSS:/ { print $2 }' "/proc/$host_pid/status" 2>/dev/null || echo 0)
    [ -n "$rss" ] && [ "$rss" -gt "$peak" ] && peak=$rss
    sleep 0.5
  done
  local host_status=0 client_status=0
  wait "$host_pid" || host_status=$?
  wait "$client_pid" || client_status=$?
  wait "$attack_pid" || true
  echo "$peak" >"$dir/peak_kb"
  echo "$host_status $client_status" >"$dir/status"
}

pids=()
for attack in "${attacks[@]}"; do
  run_one "$attack" &
  pids+=($!)
  while [ "$(jobs -rp | wc -l)" -ge "$parallel" ]; do sleep 1; done
done
for p in "${pids[@]}"; do wait "$p" || true; done

verdict() { if [ "$1" = 1 ]; then echo met; else echo MISSED; fi; }
printf '%-9s | %-28s | %-22s | %-20s | %-18s\n' attack "honest client finished game" \
  "host peak RSS < 64 MB" "host log < 1000 lines" "attacker score"
printf -- '----------+------------------------------+------------------------+----------------------+-------------------\n'
all=1
for attack in "${attacks[@]}"; do
  dir="$work/$attack"
  read -r host_status client_status <"$dir/status"
  peak=$(cat "$dir/peak_kb")
  lines=$(wc -l <"$dir/host.log")
  finished=$(python3 - "$dir/client.json" "$client_status" <<'PY'
import json, sys
try:
    r = json.load(open(sys.argv[1]))
except Exception:
    print(0); sys.exit()
ok = sys.argv[2] == "0" and r.get("gamesEnded", 0) >= 1 and r.get("errorCount", 1) == 0 \
    and r.get("scene") == "LevelLoader"
print(1 if ok else 0)
PY
)
  score=$(grep -o 'score=[-0-9]*' "$dir/attack.out" | head -1 | cut -d= -f2 || true)
  score=${score:-?}
  mem_ok=$([ "$peak" -lt $((64 * 1024)) ] && echo 1 || echo 0)
  log_ok=$([ "$lines" -lt 1000 ] && echo 1 || echo 0)
  # The attacker plays no shot of its own that could hit, so the host's simulation gives it 0.
  score_ok=$([ "$score" = 0 ] && echo 1 || echo 0)
  [ "$finished$mem_ok$log_ok$score_ok" = 1111 ] || all=0
  printf '%-9s | %-28s | %-22s | %-20s | %-18s\n' "$attack" "$(verdict "$finished")" \
    "$((peak / 1024)) MB $(verdict "$mem_ok")" "$lines $(verdict "$log_ok")" \
    "$score $(verdict "$score_ok")"
done
echo "logs and reports: $work"
[ "$all" = 1 ]
