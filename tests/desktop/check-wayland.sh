#!/usr/bin/env bash
# The app on Wayland, end to end: under weston's headless backend, against the driver
# simulator, it registers and selects the device, shows its window under the desktop entry's
# name, takes its global keys from the desktop portal (a stand-in on a private bus), takes the
# driver's key map, group and calibration messages without harm and says goodbye (command 21)
# when asked to end; without the portal it says that the desktop gives programs no global keys.
#
#   check-wayland.sh <program folder> <source folder>
set -euo pipefail
bin="$1"
src="$2"
work="$(mktemp -d)"
# The simulators the app started are no jobs of this script: they are asked to quit.
cleanup() {
  for peer in TabletDriver TabletServer; do
    timeout 10 "$bin/$peer" --ctl '{"op":"quit"}' >/dev/null 2>&1 || true
  done
  kill $(jobs -p) 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*" >&2
  echo "--- app" >&2; tail -n 30 "$work/app.err" >&2 || true
  echo "--- record" >&2; tail -n 20 "$work/record.jsonl" >&2 || true
  exit 1
}
wait_for() {  # wait_for <seconds> <command...>
  local until=$((SECONDS + $1)); shift
  until "$@"; do
    [ $SECONDS -lt $until ] || return 1
    sleep 0.2
  done
}

entry="$(basename "$(ls "$src"/data/install/*.desktop)" .desktop)"
export XDG_RUNTIME_DIR="$work/run" TABLET_IPC_DIR="$work/ipc" XDG_CONFIG_HOME="$work/cfg"
export TMPDIR="$work" ASAN_OPTIONS=detect_leaks=0 TABLETSIM_RECORD="$work/record.jsonl"
mkdir -p "$work/run" "$work/ipc" "$work/cfg/Veltra/data" && chmod 700 "$work/run" "$work/ipc"
echo '{"Language": "English"}' > "$work/cfg/Veltra/data/Setting.json"
unset DISPLAY

weston --backend=headless-backend.so --use-pixman --socket=wayland-test --idle-time=0 \
  >"$work/weston.log" 2>&1 &
wait_for 20 test -S "$work/run/wayland-test" || { cat "$work/weston.log" >&2; fail "weston did not start"; }
export WAYLAND_DISPLAY=wayland-test

"$bin/TabletDriver" 2>"$work/driver.err" &
driver_up() { "$bin/TabletDriver" --ctl '{"op":"ping"}' 2>/dev/null; }
wait_for 20 driver_up || fail "the driver simulator did not start"

# A session bus of this test only, with the stand-in desktop portal: on Wayland the app takes
# its global keys from the portal (no X display is asked).
cat >"$work/bus.conf" <<CONF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig><type>session</type><listen>unix:path=$work/bus</listen><auth>EXTERNAL</auth>
<policy context="default"><allow send_destination="*" eavesdrop="true"/><allow eavesdrop="true"/>
<allow own="*"/></policy></busconfig>
CONF
dbus-daemon --config-file="$work/bus.conf" --nofork --nopidfile 2>/dev/null &
wait_for 20 test -S "$work/bus" || fail "the session bus did not start"
export DBUS_SESSION_BUS_ADDRESS="unix:path=$work/bus"
/usr/bin/python3 "$src/tests/desktop/portal_standin.py" "$work/portal.jsonl" &
portal=$!
wait_for 20 grep -qs ready "$work/portal.jsonl" || fail "the stand-in portal did not start"
app_log() { cat "$work"/cfg/Veltra/data/Log/* 2>/dev/null || true; }

# The client side of the protocol shows what the app asks of the compositor.
QT_QPA_PLATFORM=wayland WAYLAND_DEBUG=client "$bin/TabletSettings" --show 2>"$work/app.err" &
app=$!
alive() { kill -0 "$app" 2>/dev/null || fail "the app ended: $*"; }
has() { grep -q "$1" "$work/record.jsonl" 2>/dev/null; }

wait_for 60 has '"cmd":8' || fail "the app did not select the device"
wait_for 30 grep -q "set_app_id(\"$entry\")" "$work/app.err" \
  || fail "no toplevel with the app id \"$entry\": $(grep -o 'set_app_id([^)]*)' "$work/app.err" | sort -u)"
if grep -o 'set_app_id("[^"]*")' "$work/app.err" | grep -vq "\"$entry\""; then
  fail "a window with another app id: $(grep -o 'set_app_id([^)]*)' "$work/app.err" | sort -u)"
fi
wait_for 30 grep -q 'xdg_surface@[0-9]*\.ack_configure' "$work/app.err" || fail "the window was never shown"

uuid=VT-T860W-0002
ctl() { "$bin/TabletDriver" --ctl "$1" >/dev/null || fail "the simulator did not take $1"; }
ctl "{\"op\":\"notify\",\"cmd\":264,\"param\":{\"UUID\":\"$uuid\",\"appPath\":\"\"}}"   # key map on
ctl "{\"op\":\"notify\",\"cmd\":263,\"param\":{\"UUID\":\"$uuid\",\"appPath\":\"\",\"groupNum\":1}}"
ctl "{\"op\":\"notify\",\"cmd\":264,\"param\":{\"UUID\":\"$uuid\",\"appPath\":\"\"}}"   # key map off
ctl '{"op":"raw","dwData":202009012,"text":"12345678"}'    # a calibration point, none running
ctl '{"op":"notify","cmd":265,"param":{}}'                    # the driver asks for the window
# A request answered after all of them shows they were taken in turn.
"$bin/TabletSettings" --list-devices --json >"$work/list.json" || fail "the app did not answer"
grep -q "\"$uuid\"" "$work/list.json" || fail "unexpected device list: $(cat "$work/list.json")"
alive "after the driver's messages"

portal_chosen() { app_log | grep -q "global hot keys through the desktop portal"; }
wait_for 10 portal_chosen || fail "the app did not take the desktop portal: $(app_log | tail -n 5)"

kill -TERM "$app"
wait "$app" || fail "the app did not end cleanly"
wait_for 10 has '"cmd":21' || fail "the driver heard no goodbye"

# Without the portal the app says that this desktop gives programs no global keys.
kill "$portal"
wait "$portal" 2>/dev/null || true
rm -f "$work"/cfg/Veltra/data/Log/*
QT_QPA_PLATFORM=wayland "$bin/TabletSettings" --show 2>"$work/app.err" &
app=$!
no_keys() { app_log | grep -q "this desktop gives programs no global keys"; }
wait_for 60 no_keys || fail "no word of the missing global keys: $(app_log | tail -n 5)"
selected_twice() { [ "$(grep -c '"cmd":8' "$work/record.jsonl")" -ge 2 ]; }
wait_for 60 selected_twice || fail "the second copy did not select the device"
kill -TERM "$app"
status=0; wait "$app" || status=$?
[ "$status" -eq 0 ] || fail "the app did not end cleanly without the portal (exit code $status)"
echo "wayland session checked"
