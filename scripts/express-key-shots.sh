#!/usr/bin/env bash
# Pictures of the express key pages under Xvfb, in English and German: the tablet page of every
# shipped model with keys (the wheel tablet also with its function list open and with a key's
# function beside it) and the keyboard page.
#
#   scripts/express-key-shots.sh [output folder]      (default: screenshots/)
#
# Uses the dev build (built when missing).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
out="$(realpath -m "${1:-$root/screenshots}")"
build="${TABLET_BUILD:-$root/build}"
if [ ! -x "$build/dev/express_key_shots" ]; then
  (cd "$root" && cmake --preset dev >/dev/null &&
    cmake --build --preset dev --target express_key_shots tablet_data_pack tablet_device_pictures)
fi
for language in English German; do
  ASAN_OPTIONS=detect_leaks=0 xvfb-run -a -s "-screen 0 1400x900x24" \
    "$build/dev/express_key_shots" "$out" "$language" "$build/bin" 2>/dev/null
done
