#!/usr/bin/env bash
# Checks that the C++ files keep the house format (.clang-format at the top of the tree): prints
# each file that does not, with what clang-format would change, and exits 1. Changes nothing.
# Usage: scripts/check_format.sh [FILE...]   (no files: every C++ file git tracks; to format a
#   file in place: clang-format -i FILE)
set -euo pipefail
cd "$(dirname "$0")/.."
formatter=${CLANG_FORMAT:-clang-format}
if ! command -v "$formatter" >/dev/null 2>&1; then
  echo "check_format: $formatter is not installed (apt-get install clang-format)" >&2
  exit 2
fi
files=()
if [ $# -eq 0 ]; then
  mapfile -t files < <(git ls-files '*.cpp' '*.h' '*.hpp')
else
  for file in "$@"; do
    case "$file" in
      *.cpp|*.h|*.hpp) ;;
      *) continue ;;
    esac
    if [ ! -f "$file" ]; then
      echo "check_format: no such file: $file" >&2
      exit 1
    fi
    files+=("$file")
  done
fi
[ ${#files[@]} -eq 0 ] && exit 0
# One formatter run over every file finds the ones that differ; only those are diffed.
mapfile -t bad < <("$formatter" --style=file --dry-run "${files[@]}" 2>&1 \
  | sed -n 's/^\([^:]*\):[0-9]*:[0-9]*: warning: code should be clang-formatted.*/\1/p' | sort -u)
for file in "${bad[@]}"; do
  "$formatter" --style=file "$file" | diff -u --label "$file" --label "$file (formatted)" "$file" - || true
done
if [ ${#bad[@]} -gt 0 ]; then
  echo "check_format: ${#bad[@]} file(s) differ from the house format (clang-format -i FILE)" >&2
  exit 1
fi
echo "check_format: ${#files[@]} files keep the house format"
