#!/usr/bin/env bash
# Builds the Debian package of the build folder and checks what it holds.
#
#   check-package.sh <build folder>
set -euo pipefail
build="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
(cd "$build" && cpack -G DEB -B "$work" -D CPACK_DEBIAN_COMPRESSION_TYPE=gzip >/dev/null)
deb="$(ls "$work"/tablet-settings_*.deb)"
dpkg-deb -c "$deb" > "$work/contents.txt"
for f in ./usr/bin/tablet-settings ./usr/lib/TabletSettings/TabletSettings \
         ./usr/lib/TabletSettings/data.rs ./usr/share/applications/org.veltra.TabletSettings.desktop \
         ./usr/share/metainfo/org.veltra.TabletSettings.metainfo.xml \
         ./usr/share/icons/hicolor/64x64/apps/org.veltra.TabletSettings.png; do
  grep -q " $f" "$work/contents.txt" || { echo "FAIL: not in the package: $f" >&2; exit 1; }
done
dpkg-deb -f "$deb" Depends | grep -q "libqt6widgets6" || { echo "FAIL: no Qt dependency" >&2; exit 1; }
echo "package $(basename "$deb") checked"
