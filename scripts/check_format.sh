#!/usr/bin/env bash
# Checks that the C++ files given keep the house format (.clang-format at the top of the tree):
# prints each file that does not, with what clang-format would change, and exits 1. Changes
# nothing. Usage: scripts/check_format.sh FILE...   (e.g. the files a commit touches:
#   scripts/check_format.sh $(git diff --name-only main -- '*.cpp' '*.h'))
set -euo pipefail
cd "$(dirname "$0")/.."
formatter=${CLANG_FORMAT:-clang-format}
if ! command -v "$formatter" >/dev/null 2>&1; then
  echo "check_format: $formatter is not installed (apt-get install clang-format)" >&2
  exit 2
fi
status=0
for file in "$@"; do
  case "$file" in
    *.cpp|*.h|*.hpp) ;;
    *) continue ;;
  esac
  if [ ! -f "$file" ]; then
    echo "check_format: no such file: $file" >&2
    status=1
    continue
  fi
  if ! changes=$("$formatter" --style=file "$file" | diff -u --label "$file" --label "$file (formatted)" "$file" -); then
    echo "$changes"
    status=1
  fi
done
exit $status
