#!/usr/bin/env bash
# Installs the build into a temporary prefix, validates the desktop entry and the AppStream
# metadata, and runs the installed program against the driver simulator of the build:
# the command line on its own, then the app, then the command line handed to the app.
#
#   check-install.sh <build folder>
set -euo pipefail
build="$1"
work="$(mktemp -d)"
trap 'kill $(jobs -p) 2>/dev/null || true; rm -rf "$work"' EXIT
prefix="$work/prefix"
cmake --install "$build" --prefix "$prefix" >/dev/null

fail() { echo "FAIL: $*" >&2; exit 1; }
for f in bin/tablet-settings lib/TabletSettings/TabletSettings lib/TabletSettings/data.rs \
         lib/TabletSettings/SpecialApp.js lib/TabletSettings/Diagnose64 \
         share/applications/org.veltra.TabletSettings.desktop \
         share/metainfo/org.veltra.TabletSettings.metainfo.xml \
         share/icons/hicolor/scalable/apps/org.veltra.TabletSettings.svg \
         share/icons/hicolor/48x48/apps/org.veltra.TabletSettings.png \
         share/icons/hicolor/256x256/apps/org.veltra.TabletSettings.png; do
  [ -e "$prefix/$f" ] || fail "not installed: $f"
done
ls "$prefix"/lib/TabletSettings/res/DevImg/*/*.png >/dev/null || fail "no device pictures"
desktop-file-validate "$prefix/share/applications/org.veltra.TabletSettings.desktop"
appstreamcli validate --strict --no-net "$prefix/share/metainfo/org.veltra.TabletSettings.metainfo.xml" >/dev/null

# Private folders, and the simulator of the build with one device.
export TABLET_IPC_DIR="$work/ipc" XDG_CONFIG_HOME="$work/cfg" TMPDIR="$work"
export QT_QPA_PLATFORM=offscreen TABLET_TRAY=1 ASAN_OPTIONS=detect_leaks=0
export TABLETSIM_RECORD="$work/record.jsonl" TABLETSIM_DEVICES="$work/devices.json"
mkdir -p "$work/ipc" "$work/cfg" && chmod 700 "$work/ipc"
echo '[{"UUID": "VT-T860W-0001", "sDevType": "VELTRA_T860W", "maxX": 21600, "maxY": 13500,
        "maxP": 8191, "hbtnNum": 8, "pbtnNum": 3, "MKeyCfg": [{"MKeyType": 4}]}]' > "$work/devices.json"
"$build/bin/TabletDriver" 2>/dev/null &

wait_for() {  # wait_for <seconds> <command...>
  local until=$((SECONDS + $1)); shift
  until "$@"; do
    [ $SECONDS -lt $until ] || return 1
    sleep 0.2
  done
}

# The command line finds its data beside its real path, through the launcher link.
wait_for 20 sh -c "'$prefix/bin/tablet-settings' --list-devices > '$work/list.txt' 2>/dev/null" \
  || fail "the installed command line cannot list the devices"
grep -q "VT-T860W-0001  VELTRA_T860W" "$work/list.txt" || fail "unexpected list: $(cat "$work/list.txt")"

# The installed app registers with the driver and selects the device (command 8).
"$prefix/bin/tablet-settings" 2>/dev/null &
app=$!
wait_for 30 grep -q '"cmd":8' "$TABLETSIM_RECORD" || fail "the installed app did not select the device"
"$prefix/bin/tablet-settings" --list-devices --json > "$work/running.json" \
  || fail "the running copy did not answer"
grep -q '"Current" : true' "$work/running.json" || fail "no current device: $(cat "$work/running.json")"
kill -TERM "$app"
wait "$app" || fail "the installed app did not end cleanly"
"$build/bin/TabletDriver" --ctl '{"op":"quit"}' >/dev/null 2>&1 || true
"$build/bin/TabletServer" --ctl '{"op":"quit"}' >/dev/null 2>&1 || true
echo "installed tree checked"
