#!/usr/bin/env bash
# The app's window under X11 carries the desktop entry's name as its window class, and the
# entry names that class (StartupWMClass), so docks put the window under the launcher's icon.
#
#   check-x11-identity.sh <program folder> <source folder>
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
fail() { echo "FAIL: $*" >&2; tail -n 20 "$work/app.err" >&2 2>/dev/null || true; exit 1; }
wait_for() {  # wait_for <seconds> <command...>
  local until=$((SECONDS + $1)); shift
  until "$@"; do
    [ $SECONDS -lt $until ] || return 1
    sleep 0.2
  done
}

desktop="$(ls "$src"/data/install/*.desktop)"
entry="$(basename "$desktop" .desktop)"
grep -qx "StartupWMClass=$entry" "$desktop" || fail "$desktop does not name the class $entry"

export TABLET_IPC_DIR="$work/ipc" XDG_CONFIG_HOME="$work/cfg" TMPDIR="$work"
export QT_QPA_PLATFORM=xcb TABLET_TRAY=0 ASAN_OPTIONS=detect_leaks=0
mkdir -p "$work/ipc" "$work/cfg" && chmod 700 "$work/ipc"
unset WAYLAND_DISPLAY
display=$((100 + $$ % 400))
while [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ]; do
  display=$((display + 1))
done
Xvfb ":$display" -screen 0 1400x900x24 -nolisten tcp >/dev/null 2>&1 &
export DISPLAY=":$display"
wait_for 20 xprop -root >/dev/null 2>&1 || fail "Xvfb did not start"

"$bin/TabletSettings" --show 2>"$work/app.err" &
app=$!

# The app's top-level windows: those whose _NET_WM_PID is the app's process.
app_class() {
  local id
  for id in $(xwininfo -root -children | grep -Eo '^ +0x[0-9a-f]+' ); do
    if xprop -id "$id" _NET_WM_PID 2>/dev/null | grep -q "= $app\$"; then
      xprop -id "$id" WM_CLASS | sed 's/^WM_CLASS(STRING) = //'
    fi
  done
}
has_window() { [ -n "$(app_class)" ]; }
wait_for 60 has_window || fail "no window of the app appeared"
classes="$(app_class | sort -u)"
while read -r class; do
  # WM_CLASS is "instance", "class": the class names the desktop entry.
  [ "${class##*, }" = "\"$entry\"" ] || fail "a window of class ${class##*, }, not \"$entry\""
done <<<"$classes"

kill -TERM "$app"
wait "$app" || fail "the app did not end cleanly"
echo "window class $entry checked"
