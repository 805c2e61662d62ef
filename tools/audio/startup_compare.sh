#!/usr/bin/env bash
# Start-up to the first drawn frame, old against new: runs each game binary with --frames 1
# (window under Xvfb, sound to the disk audio driver) alternately, prints the medians and whether
# the new one stays within 20% of the old one.
#   tools/audio/startup_compare.sh OLD_BINARY NEW_BINARY [RUNS] [ASSETS]
set -euo pipefail
old=$1 new=$2 runs=${3:-15} assets=${4:-assets}
work=$(mktemp -d)
trap 'rm -rf "$work"; [ -n "${xvfb:-}" ] && kill "$xvfb" 2>/dev/null || true' EXIT
if [ -z "${DISPLAY:-}" ]; then
  Xvfb :93 -screen 0 1280x720x24 >/dev/null 2>&1 & xvfb=$!
  export DISPLAY=:93
  sleep 1
fi
export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/out.raw"
time_one() {
  local s e
  s=$(date +%s.%N)
  "$1" --frames 1 --data-dir "$work/data" --assets "$assets" >/dev/null 2>&1
  e=$(date +%s.%N)
  echo "$e - $s" | bc
}
: >"$work/old"; : >"$work/new"
for _ in $(seq "$runs"); do
  time_one "$old" >>"$work/old"
  time_one "$new" >>"$work/new"
done
median() { sort -n "$1" | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
mo=$(median "$work/old"); mn=$(median "$work/new")
verdict=$(echo "$mn <= $mo * 1.2" | bc)
printf 'start-up to the first frame: before %.3f s, after %.3f s (%+.0f%%); goal within 20%%: %s\n' \
  "$mo" "$mn" "$(echo "($mn / $mo - 1) * 100" | bc -l)" "$([ "$verdict" = 1 ] && echo met || echo MISSED)"
