#!/usr/bin/env bash
# clang-tidy with the project's .clang-tidy (the naming rules) over the sources of the engine,
# the game and the app, from the compile commands of the release build. Slow (minutes): a
# developer's check (`make lint`), not part of `make test`. Fails on any finding.
set -euo pipefail
cd "$(dirname "$0")/.."
tidy=$(command -v clang-tidy-14 || command -v clang-tidy || true)
if [ -z "$tidy" ]; then
  echo "lint: clang-tidy is not installed (scripts/setup.sh installs it)"
  exit 2
fi
# Its own configuration: no precompiled headers or batches, which clang-tidy cannot read.
cmake -S . -B build-lint -DCMAKE_BUILD_TYPE=Release -DTANKS_PCH=OFF -DTANKS_BATCH_TESTS=OFF \
  -DTANKS_BENCH=OFF >/dev/null
jobs=$(nproc 2>/dev/null || echo 2)
mapfile -t files < <(git ls-files 'app/*.cpp' 'engine/*.cpp' 'game/*.cpp')
out=$(mktemp)
trap 'rm -f "$out"' EXIT
printf '%s\n' "${files[@]}" |
  xargs -P "$jobs" -n 8 "$tidy" -p build-lint --quiet --extra-arg=-Wno-unknown-warning-option 2>/dev/null >"$out" || true
if grep -q 'warning:\|error:' "$out"; then
  grep -E 'warning:|error:' "$out" | sort -u
  echo "lint: $(grep -cE 'warning:|error:' "$out") finding(s)"
  exit 1
fi
echo "lint: ${#files[@]} files follow the naming rules"
