#!/usr/bin/env bash
# Builds the program folder (the app and the peer simulators only; the tests have their own
# command) and starts the settings app against the driver and companion simulators.
# Without a display (no DISPLAY or WAYLAND_DISPLAY) it runs on a virtual X display (Xvfb).
# The simulators' and the app's messages go to build/run-app.log; Ctrl+C ends it all.
#
#   scripts/run-app.sh [app arguments]      (default: --show, the window opens at once)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/build-targets.sh" dev program
bin="$root/build/bin"
log="$root/build/run-app.log"
: > "$log"
[ $# -gt 0 ] || set -- --show

xvfb_pid=""
started=()
cleanup() {
  trap - EXIT INT TERM
  if [ -n "${app_pid:-}" ] && kill -0 "$app_pid" 2>/dev/null; then
    kill -TERM "$app_pid" 2>/dev/null || true
    wait "$app_pid" 2>/dev/null || true
  fi
  for sim in "${started[@]}"; do
    "$bin/$sim" --ctl '{"op":"quit"}' >>"$log" 2>&1 || true
  done
  [ -z "$xvfb_pid" ] || kill "$xvfb_pid" 2>/dev/null || true
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# Helpers run in sessions of their own: Ctrl+C reaches only this script and the app, which
# says goodbye to the driver before the simulators and the display go away.
where="on your display"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  display=99
  while [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ]; do
    display=$((display + 1))
  done
  setsid Xvfb ":$display" -screen 0 1600x1000x24 -nolisten tcp >>"$log" 2>&1 &
  xvfb_pid=$!
  until [ -e "/tmp/.X11-unix/X$display" ]; do
    kill -0 "$xvfb_pid" 2>/dev/null || { echo "Xvfb did not start; see $log" >&2; exit 1; }
    sleep 0.1
  done
  export DISPLAY=":$display"
  where="headless on the virtual display :$display (see it: DISPLAY=:$display import -window root shot.png)"
fi
# The driver simulator; the app starts the companion server simulator itself (with its
# start-up settings). Copies already running are used as they are, and left running.
running() { "$bin/$1" --ctl '{"op":"ping"}' >/dev/null 2>&1; }
running TabletServer || started+=(TabletServer)
if ! running TabletDriver; then
  setsid "$bin/TabletDriver" >>"$log" 2>&1 &
  started+=(TabletDriver)
  until running TabletDriver; do
    kill -0 $! 2>/dev/null || { echo "TabletDriver did not start; see $log" >&2; exit 1; }
    sleep 0.1
  done
fi

"$bin/TabletSettings" "$@" >>"$log" 2>&1 &
app_pid=$!
echo "Tablet Settings runs $where against the driver simulator; messages in $log. Ctrl+C ends it."
status=0
wait "$app_pid" || status=$?
app_pid=""
if [ "$status" -ne 0 ] && [ "$status" -ne 130 ]; then
  echo "Tablet Settings ended with exit code $status; the last messages:" >&2
  tail -n 15 "$log" >&2
fi
exit "$status"
