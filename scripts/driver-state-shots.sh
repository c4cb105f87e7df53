#!/usr/bin/env bash
# Screenshots of the "no device" page in each state of the driver, under Xvfb:
# missing, starting (a driver that never answers), ended at once (exit 3), running without
# a device.
#
#   scripts/driver-state-shots.sh [output folder] [language]   (default: screenshots/, English)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
out="$(realpath -m "${1:-$root/screenshots}")"
language="${2:-English}"
bin="${TABLET_BIN:-$root/build/bin}"
if [ ! -x "$bin/TabletSettings" ]; then
  "$root/scripts/build-targets.sh" dev program
fi
mkdir -p "$out"

shoot() {  # shoot <name> <driver: "sim", "none" or a script>
  local name="$1" driver="$2" work prog
  work="$(mktemp -d)"
  prog="$work/prog"
  mkdir -p "$prog" "$work/cfg/Veltra/data" "$work/ipc"
  chmod 700 "$work/ipc"
  for f in "$bin"/*; do
    case "$(basename "$f")" in TabletSettings|TabletDriver) ;; *) ln -s "$f" "$prog/" ;; esac
  done
  cp "$bin/TabletSettings" "$prog/"
  case "$driver" in
    sim) ln -s "$bin/TabletDriver" "$prog/TabletDriver" ;;
    none) ;;
    *) printf '%s\n' "$driver" > "$prog/TabletDriver"; chmod +x "$prog/TabletDriver" ;;
  esac
  echo '[]' > "$work/devices.json"
  printf '{"Language": "%s"}\n' "$language" > "$work/cfg/Veltra/data/Setting.json"
  TABLET_TRAY=0 TABLET_IPC_DIR="$work/ipc" XDG_CONFIG_HOME="$work/cfg" TMPDIR="$work" \
  TABLETSIM_DEVICES="$work/devices.json" ASAN_OPTIONS=detect_leaks=0 \
    xvfb-run -a -s "-screen 0 1400x900x24" sh -c "
      '$prog/TabletSettings' 2>/dev/null &
      app=\$!
      sleep 6
      import -window root '$out/driver-$name.png'
      kill \$app; wait \$app 2>/dev/null || true" >/dev/null 2>&1
  for peer in TabletDriver TabletServer; do
    TABLET_IPC_DIR="$work/ipc" ASAN_OPTIONS=detect_leaks=0 \
      timeout 10 "$bin/$peer" --ctl '{"op":"quit"}' >/dev/null 2>&1 || true
  done
  pkill -f "$prog/TabletDriver" 2>/dev/null || true
  rm -rf "$work"
  echo "$out/driver-$name.png"
}

shoot missing none
shoot starting "$(printf '#!/bin/sh\nexec sleep 20')"
shoot ended "$(printf '#!/bin/sh\nexit 3')"
shoot no-device sim
