#!/usr/bin/env bash
# Runs every benchmark binary and prints one table: measurement, ours, reference, ratio, goal.
set -euo pipefail
cd "$(dirname "$0")/.."
python3 tools/bench_report.py build/bench
