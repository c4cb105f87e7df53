#!/usr/bin/env bash
# Builds the Debian package of the build folder and checks it as a distribution would: what it
# holds, its control fields, the hardening of its programs, the manual page against --help, and
# lintian at the default level (errors and warnings fail; each override carries its reason).
#
#   check-package.sh <build folder>
set -euo pipefail
build="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

(cd "$build" && cpack -G DEB -B "$work" -D CPACK_DEBIAN_COMPRESSION_TYPE=gzip >/dev/null)
deb="$(ls "$work"/tablet-settings_*.deb)"
dpkg-deb -c "$deb" > "$work/contents.txt"
for f in ./usr/bin/tablet-settings ./usr/lib/TabletSettings/TabletSettings \
         ./usr/lib/TabletSettings/data.rs ./usr/share/applications/org.veltra.TabletSettings.desktop \
         ./usr/share/metainfo/org.veltra.TabletSettings.metainfo.xml \
         ./usr/share/icons/hicolor/64x64/apps/org.veltra.TabletSettings.png \
         ./usr/share/man/man1/tablet-settings.1.gz ./usr/share/doc/tablet-settings/copyright \
         ./usr/share/doc/tablet-settings/changelog.gz; do
  grep -q " $f" "$work/contents.txt" || fail "not in the package: $f"
done

# Control fields: the libraries the scan finds, and libcurl that is only loaded when needed.
depends="$(dpkg-deb -f "$deb" Depends)"
for lib in libqt6widgets6 libcurl4; do
  grep -Eq "(^|, )$lib( |,|$)" <<<"$depends" || fail "Depends lacks $lib: $depends"
done
[ -n "$(dpkg-deb -f "$deb" Homepage)" ] || fail "no Homepage"
[ "$(dpkg-deb -f "$deb" Description | wc -l)" -gt 3 ] || fail "no extended description"

# The programs as packed: stripped and hardened (fortified calls only where the build optimises).
dpkg-deb -x "$deb" "$work/root"
buildType="$(sed -n 's/^CMAKE_BUILD_TYPE:STRING=//p' "$build/CMakeCache.txt")"
sanitized="$(grep -c '^CMAKE_CXX_FLAGS:STRING=.*-fsanitize=' "$build/CMakeCache.txt" || true)"
for exe in "$work"/root/usr/lib/TabletSettings/{TabletSettings,Diagnose64}; do
  name="$(basename "$exe")"
  # Whole outputs first: grep -q would end a pipe early, which pipefail counts as a failure.
  readelf -S -h -l -d --dyn-syms -W "$exe" > "$work/elf.txt"
  grep -q '\.symtab' "$work/elf.txt" && fail "$name is not stripped"
  grep -q 'DYN (Position-Independent Executable' "$work/elf.txt" || fail "$name is not PIE"
  grep -q GNU_RELRO "$work/elf.txt" || fail "$name has no read-only relocations"
  grep -Eq 'BIND_NOW|FLAGS_1.* NOW' "$work/elf.txt" || fail "$name is not bound at start"
  grep -q __stack_chk_fail "$work/elf.txt" || fail "$name has no stack protector"
  if [ "$buildType" != Debug ] && [ "$sanitized" = 0 ]; then
    grep -Eq '__[a-z0-9_]+_chk@' "$work/elf.txt" || fail "$name has no fortified calls"
  fi
done

# The manual page names every option of --help.
zcat "$work/root/usr/share/man/man1/tablet-settings.1.gz" | sed 's/\\-/-/g' > "$work/man.txt"
"$build/bin/TabletSettings" --help > "$work/help.txt"
grep -Eo -- '--[a-z-]+' "$work/help.txt" | sort -u > "$work/options.txt"
[ -s "$work/options.txt" ] || fail "--help names no option"
while read -r option; do
  grep -Eq -- "$option( |\$)" "$work/man.txt" || fail "the manual page lacks $option"
done < "$work/options.txt"
MANWIDTH=80 man --warnings -E UTF-8 -l "$work/root/usr/share/man/man1/tablet-settings.1.gz" \
  2>"$work/man-warnings.txt" >/dev/null
[ ! -s "$work/man-warnings.txt" ] || fail "manual page warnings: $(cat "$work/man-warnings.txt")"

lintian --fail-on error,warning --tag-display-limit 0 "$deb" > "$work/lintian.txt" 2>&1 \
  || fail "lintian: $(cat "$work/lintian.txt")"
cat "$work/lintian.txt"
echo "package $(basename "$deb") checked"
