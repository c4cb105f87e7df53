#!/usr/bin/env bash
# The app on Wayland, end to end: under weston's headless backend, against the driver
# simulator, it registers and selects the device, shows its window under the desktop entry's
# name, takes the driver's key map, group and calibration messages without harm and says
# goodbye (command 21) when asked to end.
#
#   check-wayland.sh <program folder> <source folder>
set -euo pipefail
bin="$1"
src="$2"
work="$(mktemp -d)"
trap 'kill $(jobs -p) 2>/dev/null || true; rm -rf "$work"' EXIT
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

kill -TERM "$app"
wait "$app" || fail "the app did not end cleanly"
wait_for 10 has '"cmd":21' || fail "the driver heard no goodbye"
"$bin/TabletDriver" --ctl '{"op":"quit"}' >/dev/null 2>&1 || true
"$bin/TabletServer" --ctl '{"op":"quit"}' >/dev/null 2>&1 || true
echo "wayland session checked"
