#!/usr/bin/env bash
# Pictures of the no-device, pen, express key, work area and keyboard pages as the window
# comes up on a small screen (1000 x 600 window), in English, German and Arabic, under Xvfb.
#
#   scripts/layout-shots.sh [output folder] [screen WxH]   (default: screenshots/, 1024x640)
#
# Uses the asan build's layout_ui_tests (TABLET_TESTS names another folder of test programs).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
out="$(realpath -m "${1:-$root/screenshots}")"
screen="${2:-1024x640}"
tests="${TABLET_TESTS:-$root/build-asan/tests}"
mkdir -p "$out"
for language in English German Arabic; do
  TABLET_SHOTS_DIR="$out" TABLET_SHOTS_LANGUAGE="$language" ASAN_OPTIONS=detect_leaks=0 QT_QPA_PLATFORM=xcb \
    xvfb-run -a -s "-screen 0 ${screen}x24" \
    "$tests/layout_ui_tests" --gtest_filter='LayoutSweep.Shots' >/dev/null 2>&1
done
ls "$out"/{English,German,Arabic}-*.png
