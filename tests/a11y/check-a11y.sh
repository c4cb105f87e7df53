#!/usr/bin/env bash
# The accessibility test: the app with a connected device, under Xvfb in a D-Bus session with
# the accessibility bridge on, walked over AT-SPI by walk.py.
#
#   check-a11y.sh <program folder>
set -euo pipefail
bin="$1"
here="$(cd "$(dirname "$0")" && pwd)"
# shellcheck source=x-server.sh
source "$here/x-server.sh"
work="$(mktemp -d)"
trap 'kill $(jobs -p) 2>/dev/null || true; rm -rf "$work"' EXIT
export TABLET_IPC_DIR="$work/ipc" XDG_CONFIG_HOME="$work/cfg" TMPDIR="$work"
# A real X server (Xvfb): the offscreen platform has no accessibility bridge.
export QT_QPA_PLATFORM=xcb TABLET_TRAY=0 ASAN_OPTIONS=detect_leaks=0 QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
export TABLETSIM_DEVICES="$work/devices.json"
mkdir -p "$work/ipc" "$work/cfg/Veltra/data" && chmod 700 "$work/ipc"
echo '{"Language": "English"}' > "$work/cfg/Veltra/data/Setting.json"
python3 -c "
import json
devices = [d for d in json.load(open('$here/../../data/sim/catalogue.json')) if d['sDevType'] == 'VELTRA_T860W']
json.dump(devices, open('$work/devices.json', 'w'))"
set +e
dbus-run-session -- xvfb-run "${xvfb_args[@]}" sh -c "
  echo \$DISPLAY > '$work/display'
  '$bin/TabletSettings' 2>'$work/app.err' &
  app=\$!
  /usr/bin/python3 '$here/walk.py' \$app 90 '$here/../../data/pack/Lang.json'
  rc=\$?
  kill \$app 2>/dev/null; wait \$app 2>/dev/null
  exit \$rc"
rc=$?
wait_for_x_server_gone "$work/display"
for peer in TabletDriver TabletServer; do
  timeout 10 "$bin/$peer" --ctl '{"op":"quit"}' >/dev/null 2>&1 || true
done
# The simulators the app started carry the data folder in their argument.
pkill -f "$work/cfg" 2>/dev/null || true
exit $rc
