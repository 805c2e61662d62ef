#!/usr/bin/env bash
# Every test suite: the normal build and its tests, the same tests under the address and
# undefined-behaviour sanitizers, and a short run of every fuzz target over its seed corpus.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc 2>/dev/null || echo 2)
export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

phase() { echo "== $1 ($(date +%T), ${SECONDS}s)"; }

# CI builds treat warnings as errors.
werror=OFF
if [ "${CI:-}" = true ]; then werror=ON; fi

phase "layers and formatting"
bash scripts/check_layers.sh
bash scripts/check_format.sh

phase "build"
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DTANKS_WERROR=$werror >/dev/null
cmake --build build -j "$jobs"

phase "tests, while the sanitizer build compiles"
# Many tests spend their time waiting on the game clock (the paced matches between processes),
# so they run beside the sanitizer build instead of after it: on a machine with few cores the
# build uses what they leave. Their output follows once both are done.
tests_log=build/test-run.log
ctest --test-dir build --output-on-failure -j "$jobs" --timeout 600 >"$tests_log" 2>&1 &
tests_pid=$!
trap 'kill "$tests_pid" 2>/dev/null || true' EXIT
# One clang build serves the sanitizer run of the tests and the fuzz targets: everything is
# compiled once with the address and undefined-behaviour sanitizers and the fuzzer's coverage.
# Line tables are enough for the sanitizers' stack traces and much cheaper than full debug info.
CC=clang CXX=clang++ cmake -S . -B build-san -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1" -DCMAKE_C_FLAGS_DEBUG="-O1 -g1" \
  -DTANKS_SANITIZE=ON -DTANKS_FUZZ=ON -DTANKS_BENCH=OFF -DTANKS_WERROR=$werror >/dev/null
cmake --build build-san -j "$jobs"
tests_status=0
wait "$tests_pid" || tests_status=$?
trap - EXIT
phase "tests (run beside the sanitizer build)"
cat "$tests_log"
if [ "$tests_status" -ne 0 ]; then
  echo "tests failed"
  exit "$tests_status"
fi

phase "tests with sanitizers"
# Two more at once than there are cores: the paced matches among them mostly wait on the clock.
(cd build-san && ctest --output-on-failure -j $((jobs + 2)) --timeout 900 -LE no-sanitizer)

phase "fuzz (short runs over the seed corpora)"
FUZZ_BUILD=build-san bash scripts/fuzz.sh "${FUZZ_SECONDS:-8}"
phase "all tests passed"
