#!/usr/bin/env bash
# Pictures of the system page's four tabs, the update dialog's pages and the application
# list, taken under Xvfb from the widget tests.
#
#   scripts/system-shots.sh [output folder] [language]     (default: screenshots/, English)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
out="$(realpath -m "${1:-$root/screenshots}")"
language="${2:-English}"
# The widget tests of TABLET_TESTS (default: the dev build's, built when missing).
tests="${TABLET_TESTS:-$root/build/tests}"
if [ -z "${TABLET_TESTS:-}" ] && [ ! -x "$tests/ui_tests" ]; then
  "$root/scripts/build-targets.sh" dev ui_tests
fi
mkdir -p "$out"
TABLET_SHOTS_DIR="$out" TABLET_SHOTS_LANGUAGE="$language" ASAN_OPTIONS=detect_leaks=0 \
QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1400x900x24" \
  "$tests/ui_tests" --gtest_filter='SystemScreenshots.*' | grep '\.png$'
