#!/usr/bin/env bash
# Builds the program folder and starts the settings app against the bundled driver simulator.
# Without a display (no DISPLAY or WAYLAND_DISPLAY) it runs under Xvfb.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
scripts/install-deps.sh
cmake --preset dev >/dev/null
cmake --build --preset dev

bin="$root/build/bin"
if [ ! -x "$bin/TabletSettings" ]; then
  echo "The app itself is not built yet: this checkout holds the core libraries and tests only."
  exit 0
fi

# The app starts the driver simulator itself when no driver answers; starting it first
# shows its plain-words log in this terminal.
if [ -x "$bin/TabletDriver" ]; then
  "$bin/TabletDriver" &
  driver=$!
  trap 'kill "$driver" 2>/dev/null || true' EXIT
fi

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1600x1000x24" "$bin/TabletSettings" "$@"
fi
"$bin/TabletSettings" "$@"
