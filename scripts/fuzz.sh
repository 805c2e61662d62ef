#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for a few seconds (argument 1, default
# 60) over a copy of its committed seed corpus. A crash fails the run and leaves its input in
# <build folder>/findings/.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
jobs=$(nproc 2>/dev/null || echo 2)
if ! ls fuzz/*/CMakeLists.txt >/dev/null 2>&1; then
  echo "no fuzz targets"
  exit 0
fi
# FUZZ_BUILD names a build folder that is already configured with TANKS_FUZZ (the test script's
# sanitizer build); otherwise build-fuzz is configured here.
build="${FUZZ_BUILD:-build-fuzz}"
if [ -z "${FUZZ_BUILD:-}" ]; then
  CC=clang CXX=clang++ cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Debug -DTANKS_FUZZ=ON \
    -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1" -DCMAKE_C_FLAGS_DEBUG="-O1 -g1" \
    -DTANKS_BENCH=OFF >/dev/null
fi
cmake --build "$build" -j "$jobs" --target fuzz_all
mkdir -p "$build/findings"
status=0
pids=()
names=()
for dir in fuzz/*/; do
  name=$(basename "$dir")
  bin="$build/fuzz/$name/fuzz_$name"
  [ -x "$bin" ] || { echo "fuzz: $bin was not built"; status=1; continue; }
  work="$build/corpus/$name"
  rm -rf "$work" && mkdir -p "$work"
  [ -d "$dir/corpus" ] && cp -r "$dir/corpus/." "$work/"
  "$bin" "$work" -max_total_time="$seconds" -rss_limit_mb=2048 -print_final_stats=0 \
    -artifact_prefix="$build/findings/$name-" >"$build/$name.log" 2>&1 &
  pids+=($!)
  names+=("$name")
  # Keep at most `jobs` fuzzers running at once.
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do sleep 0.2; done
done
for i in "${!pids[@]}"; do
  if wait "${pids[$i]}"; then
    echo "fuzz ${names[$i]}: ok"
  else
    echo "fuzz ${names[$i]}: FAILED"; tail -n 30 "$build/${names[$i]}.log"; status=1
  fi
done
exit $status
