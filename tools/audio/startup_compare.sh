#!/usr/bin/env bash
# Start-up to the first drawn frame, old against new: runs each game binary (window under Xvfb,
# sound to the disk audio driver) alternately; a small preloaded library notes the time of the
# first present of a frame and ends the process there. Prints the medians and whether the new
# one stays within 20% of the old one.
#   tools/audio/startup_compare.sh OLD_BINARY NEW_BINARY [RUNS] [ASSETS]
set -euo pipefail
old=$1 new=$2 runs=${3:-25} assets=${4:-assets}
work=$(mktemp -d)
trap 'rm -rf "$work"; [ -n "${xvfb:-}" ] && kill "$xvfb" 2>/dev/null || true' EXIT
cat >"$work/first_frame.c" <<'C'
#include <stdio.h>
#include <time.h>
#include <unistd.h>
static struct timespec t0;
__attribute__((constructor)) static void start(void) { clock_gettime(CLOCK_MONOTONIC, &t0); }
void SDL_RenderPresent(void* renderer) {
  (void)renderer;
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  fprintf(stderr, "FIRST_FRAME_MS %.1f\n", (t.tv_sec - t0.tv_sec) * 1e3 + (t.tv_nsec - t0.tv_nsec) / 1e6);
  _exit(0);
}
C
cc -shared -fPIC -O2 -o "$work/first_frame.so" "$work/first_frame.c"
if [ -z "${DISPLAY:-}" ]; then
  Xvfb :93 -screen 0 1280x720x24 >/dev/null 2>&1 & xvfb=$!
  export DISPLAY=:93
  sleep 1
fi
export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/out.raw"
time_one() {
  LD_PRELOAD="$work/first_frame.so" "$1" --frames 1 --data-dir "$work/data" --assets "$assets" 2>&1 |
    awk '/^FIRST_FRAME_MS/ {print $2}'
}
: >"$work/old"; : >"$work/new"
for _ in $(seq "$runs"); do
  time_one "$old" >>"$work/old"
  time_one "$new" >>"$work/new"
done
median() { sort -n "$1" | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
mo=$(median "$work/old"); mn=$(median "$work/new")
awk -v o="$mo" -v n="$mn" 'BEGIN {
  printf "start-up to the first drawn frame: before %.0f ms, after %.0f ms (%+.0f%%); goal within 20%%: %s\n",
    o, n, (n / o - 1) * 100, (n <= o * 1.2 ? "met" : "MISSED") }'
