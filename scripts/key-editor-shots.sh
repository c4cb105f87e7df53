#!/usr/bin/env bash
# Pictures of the key function editor's seven tabs under Xvfb, in English and Chinese.
#
#   scripts/key-editor-shots.sh [output folder]      (default: screenshots/)
#
# Uses the dev build (built when missing).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
out="$(realpath -m "${1:-$root/screenshots}")"
build="${TABLET_BUILD:-$root/build}"
if [ ! -x "$build/dev/key_editor_shots" ]; then
  (cd "$root" && cmake --preset dev >/dev/null && cmake --build --preset dev --target key_editor_shots)
fi
for language in English CN; do
  ASAN_OPTIONS=detect_leaks=0 xvfb-run -a -s "-screen 0 1400x900x24" \
    "$build/dev/key_editor_shots" "$out" "$language" 2>/dev/null
done
ls "$out"/keyeditor_*.png
