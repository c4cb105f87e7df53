#!/usr/bin/env bash
# The app with one connected device, under Xvfb in a D-Bus session with the accessibility
# bridge on and the driver simulator recording what it is sent, worked by a test script.
#
#   check-ways.sh <program folder> <device type> <script> [its arguments]
#
# The script is called as: <script> <app pid> <work folder> <Lang.json> [its arguments].
set -euo pipefail
bin="$1"
device="$2"
script="$3"
shift 3
here="$(cd "$(dirname "$0")" && pwd)"
# shellcheck source=x-server.sh
source "$here/x-server.sh"
work="$(mktemp -d)"
trap 'kill $(jobs -p) 2>/dev/null || true; rm -rf "$work"' EXIT
export TABLET_IPC_DIR="$work/ipc" XDG_CONFIG_HOME="$work/cfg" TMPDIR="$work"
export QT_QPA_PLATFORM=xcb TABLET_TRAY=0 ASAN_OPTIONS=detect_leaks=0 QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
export TABLETSIM_DEVICES="$work/devices.json" TABLETSIM_RECORD="$work/record.jsonl"
mkdir -p "$work/ipc" "$work/cfg/Veltra/data" && chmod 700 "$work/ipc"
echo '{"Language": "English"}' > "$work/cfg/Veltra/data/Setting.json"
/usr/bin/python3 -c "
import json
devices = [d for d in json.load(open('$here/../../data/sim/catalogue.json')) if d['sDevType'] == '$device']
assert devices, 'no such model: $device'
json.dump(devices, open('$work/devices.json', 'w'))"
set +e
dbus-run-session -- xvfb-run "${xvfb_args[@]}" sh -c "
  echo \$DISPLAY > '$work/display'
  '$bin/TabletSettings' 2>'$work/app.err' &
  app=\$!
  /usr/bin/python3 '$here/$script' \$app '$work' '$here/../../data/pack/Lang.json' $*
  rc=\$?
  kill \$app 2>/dev/null; wait \$app 2>/dev/null
  exit \$rc"
rc=$?
wait_for_x_server_gone "$work/display"
if [ $rc -ne 0 ]; then
  tail -20 "$work/app.err" >&2 || true
fi
for peer in TabletDriver TabletServer; do
  timeout 10 "$bin/$peer" --ctl '{"op":"quit"}' >/dev/null 2>&1 || true
done
exit $rc
