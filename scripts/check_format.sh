#!/usr/bin/env bash
# Every C++ file of the project is formatted with the project's .clang-format. Prints the files
# that are not (run `clang-format -i` on them) and fails on any.
set -euo pipefail
cd "$(dirname "$0")/.."
if ! command -v clang-format >/dev/null 2>&1; then
  echo "check_format: clang-format is not installed (scripts/setup.sh installs it)"
  exit 2
fi
mapfile -t files < <(git ls-files '*.cpp' '*.h' 2>/dev/null || find app engine game tests bench fuzz -name '*.cpp' -o -name '*.h')
present=()
for f in "${files[@]}"; do [ -f "$f" ] && present+=("$f"); done
# One clang-format for many files (starting one per file cost half a minute): each file it
# would change is named in its report. A failure that names no such file is shown as it is.
status=0
report=$(printf '%s\0' "${present[@]}" | xargs -0 -r -n 100 -P "$(nproc 2>/dev/null || echo 2)" \
  clang-format --dry-run --Werror 2>&1 >/dev/null) || status=$?
mapfile -t bad < <(printf '%s\n' "$report" |
  sed -n 's/^\(.*\):[0-9]*:[0-9]*: error: code should be clang-formatted.*/\1/p' | sort -u)
if [ "$status" -ne 0 ] && [ ${#bad[@]} -eq 0 ]; then
  printf '%s\n' "$report" | tail -n 20
  echo "check_format: clang-format failed"
  exit 2
fi
if [ ${#bad[@]} -gt 0 ]; then
  printf '%s\n' "${bad[@]}"
  echo "check_format: ${#bad[@]} file(s) not formatted; run clang-format -i on them"
  exit 1
fi
echo "check_format: ${#files[@]} files formatted"
