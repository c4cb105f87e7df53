#!/usr/bin/env bash
# Builds only the named targets of a preset's tree (configured first when needed), so a
# script that needs the program does not wait for the tests and benchmarks.
#
#   scripts/build-targets.sh <preset> program|<target>...
#
# "program" stands for the program folder: the app, the peer simulators, the diagnosis tool,
# the data pack and the device pictures.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
preset="$1"
shift
targets=()
for t in "$@"; do
  if [ "$t" = program ]; then
    targets+=(TabletSettings TabletDriver TabletServer Diagnose64 tablet_data_pack tablet_device_pictures)
  else
    targets+=("$t")
  fi
done
"$root/scripts/install-deps.sh"
cd "$root"
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" --target "${targets[@]}"
