#!/usr/bin/env bash
# Fails when code outside the user interface and the Qt glue includes a Qt header.
set -euo pipefail
src="${1:-$(dirname "$0")/../src}"
found=$(grep -rlE '^\s*#\s*include\s*[<"]Q[A-Za-z]*(/|>|")' "$src" \
  --include='*.h' --include='*.cpp' | grep -vE "^$src/(ui|platform/qt)/" || true)
if [ -n "$found" ]; then
  echo "Qt included outside src/ui and src/platform/qt:"
  echo "$found"
  exit 1
fi
echo "core is free of Qt"
