#!/usr/bin/env bash
# Screenshots of the pen page under Xvfb: two models (a two-button and a three-button pen),
# in English and Japanese, each with a dragged curve point and a stroke drawn with varying
# pressure.
#
#   scripts/pen-page-shots.sh [output folder]      (default: screenshots/)
#
# Uses the build folder TABLET_BUILD (default: the dev build, whose tool is built when missing).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
out="$(realpath -m "${1:-$root/screenshots}")"
build="$(realpath -m "${TABLET_BUILD:-$root/build}")"
if [ -z "${TABLET_BUILD:-}" ] && [ ! -x "$build/tests/pen_page_shots" ]; then
  "$root/scripts/build-targets.sh" dev pen_page_shots tablet_data_pack tablet_device_pictures
fi
mkdir -p "$out"
for type in VELTRA_T430 VELTRA_T860W; do
  for language in English Japan; do
    ASAN_OPTIONS=detect_leaks=0 TABLET_PROGRAM_DIR="$build/bin" QT_QPA_PLATFORM=xcb \
      xvfb-run -a -s "-screen 0 1400x900x24" \
      "$build/tests/pen_page_shots" "$out/pen-$type-$language.png" "$language" "$type"
    echo "$out/pen-$type-$language.png"
  done
done
