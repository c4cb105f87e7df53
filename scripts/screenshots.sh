#!/usr/bin/env bash
# Screenshots of the app under Xvfb: the "no device" page, then the main window with each
# shipped model connected to the driver simulator.
#
#   scripts/screenshots.sh [output folder] [language]     (default: screenshots/, English)
#   TABLET_SCREEN=1024x640 takes them on a small screen (a 1000 x 600 window).
#
# Uses the dev build (built when missing). Each shot runs in fresh private folders.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
out="$(realpath -m "${1:-$root/screenshots}")"
language="${2:-English}"
bin="${TABLET_BIN:-$root/build/bin}"
if [ ! -x "$bin/TabletSettings" ]; then
  "$root/scripts/build-targets.sh" dev program
fi
mkdir -p "$out"
catalogue="$root/data/sim/catalogue.json"

shoot() {  # shoot <name> <devices json>
  local name="$1" devices="$2" work
  work="$(mktemp -d)"
  mkdir -p "$work/cfg/Veltra/data" "$work/ipc"
  chmod 700 "$work/ipc"
  printf '%s\n' "$devices" > "$work/devices.json"
  printf '{"Language": "%s"}\n' "$language" > "$work/cfg/Veltra/data/Setting.json"
  TABLET_IPC_DIR="$work/ipc" XDG_CONFIG_HOME="$work/cfg" TMPDIR="$work" \
  TABLETSIM_DEVICES="$work/devices.json" ASAN_OPTIONS=detect_leaks=0 \
    xvfb-run -a -s "-screen 0 ${TABLET_SCREEN:-1400x900}x24" sh -c "
      '$bin/TabletSettings' 2>/dev/null &
      app=\$!
      sleep 4
      import -window root '$out/$name.png'
      kill \$app; wait \$app 2>/dev/null || true" >/dev/null 2>&1
  # The app started the simulators; they outlive it like a real driver would.
  for peer in TabletDriver TabletServer; do
    TABLET_IPC_DIR="$work/ipc" XDG_CONFIG_HOME="$work/cfg" ASAN_OPTIONS=detect_leaks=0 \
      timeout 10 "$bin/$peer" --ctl '{"op":"quit"}' >/dev/null 2>&1 || true
  done
  rm -rf "$work"
  echo "$out/$name.png"
}

# shoot_notify <name> <type> <cmd> <param>: the app with one model plugged in, then the driver
# simulator sends notification <cmd> (the key map 264, a group change 263) and the screen is taken.
shoot_notify() {
  local name="$1" type="$2" cmd="$3" param="$4" work
  work="$(mktemp -d)"
  mkdir -p "$work/cfg/Veltra/data" "$work/ipc"
  chmod 700 "$work/ipc"
  python3 -c "import json; print(json.dumps([d for d in json.load(open('$catalogue')) if d['sDevType']=='$type']))" \
    > "$work/devices.json"
  printf '{"Language": "%s"}\n' "$language" > "$work/cfg/Veltra/data/Setting.json"
  TABLET_IPC_DIR="$work/ipc" XDG_CONFIG_HOME="$work/cfg" TMPDIR="$work" \
  TABLETSIM_DEVICES="$work/devices.json" ASAN_OPTIONS=detect_leaks=0 \
    xvfb-run -a -s "-screen 0 ${TABLET_SCREEN:-1400x900}x24" sh -c "
      '$bin/TabletSettings' 2>/dev/null &
      app=\$!
      sleep 4
      '$bin/TabletDriver' --ctl '{\"op\":\"notify\",\"cmd\":$cmd,\"param\":$param}'
      sleep 1
      import -window root '$out/$name.png'
      kill \$app; wait \$app 2>/dev/null || true" >/dev/null 2>&1
  for peer in TabletDriver TabletServer; do
    TABLET_IPC_DIR="$work/ipc" XDG_CONFIG_HOME="$work/cfg" ASAN_OPTIONS=detect_leaks=0 \
      timeout 10 "$bin/$peer" --ctl '{"op":"quit"}' >/dev/null 2>&1 || true
  done
  rm -rf "$work"
  echo "$out/$name.png"
}

shoot disconnected '[]'
for type in $(python3 -c "import json,sys; print(' '.join(d['sDevType'] for d in json.load(open('$catalogue'))))"); do
  shoot "$type" "$(python3 -c "import json; print(json.dumps([d for d in json.load(open('$catalogue')) if d['sDevType']=='$type']))")"
done

# The key value overlays: the key map of the wheel tablet and of the pen display, and the group
# list after the wheel's group changes, as the driver simulator asks for them.
uuid_of() { python3 -c "import json; print([d['UUID'] for d in json.load(open('$catalogue')) if d['sDevType']=='$1'][0])"; }
for type in VELTRA_T860W VELTRA_P16; do
  shoot_notify "keymap-$type" "$type" 264 "{\"UUID\":\"$(uuid_of $type)\",\"appPath\":\"\"}"
done
shoot_notify group-window VELTRA_T860W 263 \
  "{\"UUID\":\"$(uuid_of VELTRA_T860W)\",\"appPath\":\"\",\"groupNum\":1}"

# The work area page under two monitors and the calibration window: Qt's offscreen platform
# takes the screen layout from a file, and the widgets are grabbed directly.
tests="${TABLET_TESTS:-$(dirname "$bin")/tests}"
if [ -x "$tests/workarea_ui_tests" ]; then
  TABLET_SHOTS_DIR="$out" TABLET_SHOTS_LANGUAGE="$language" ASAN_OPTIONS=detect_leaks=0 \
  QT_QPA_PLATFORM="offscreen:configfile=$root/tests/fixtures/screens/two.json" \
    "$tests/workarea_ui_tests" --gtest_filter='WorkAreaScreenshots.*' >/dev/null
  for shot in workarea-rotation-0 workarea-rotation-90 calibration-five-taps calibration-result; do
    echo "$out/$shot.png"
  done
fi
# The hard-key popup has no driver notification: it is grabbed from the widget, with the group
# list for comparison.
if [ -x "$tests/overlay_ui_tests" ]; then
  TABLET_SHOTS_DIR="$out" TABLET_SHOTS_LANGUAGE="$language" ASAN_OPTIONS=detect_leaks=0 \
  TABLET_PROGRAM_DIR="$bin" QT_QPA_PLATFORM="offscreen:configfile=$root/tests/fixtures/screens/two.json" \
    "$tests/overlay_ui_tests" --gtest_filter='KeyOverlayScreenshots.*' >/dev/null
  for shot in overlay-hardkey-popup overlay-hardkey-popup-long overlay-group-window; do
    echo "$out/$shot.png"
  done
fi
