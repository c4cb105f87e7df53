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
# The app starts the driver simulator ($bin/TabletDriver) itself when no driver answers; the
# simulator's plain-words log appears in this terminal.
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display: running under Xvfb (take screenshots with scripts/screenshots.sh)."
  exec xvfb-run -a -s "-screen 0 1600x1000x24" "$bin/TabletSettings" "$@"
fi
exec "$bin/TabletSettings" "$@"
