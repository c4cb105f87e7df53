#!/usr/bin/env bash
# Regenerates the skin pictures under data/skin/Images1/ from vector sources.
# The SVG sources are written by the Python block below, rasterised with
# rsvg-convert, reduced to 8-bit palette PNGs with pngquant when present
# (else ImageMagick's convert), and the large pictures saved as JPEG q85.
# Needs: python3, rsvg-convert (Debian: librsvg2-bin), convert; pngquant optional.
# Usage: data/skin/make-skin.sh [--keep-svg DIR]
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
out="$here/Images1"
keep=""
if [ "${1:-}" = "--keep-svg" ]; then keep=${2:?directory}; fi

for tool in python3 rsvg-convert convert; do
  command -v "$tool" >/dev/null || { echo "make-skin: $tool is missing" >&2; exit 1; }
done

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

python3 - "$tmp" "$here/skin-art.py" <<'PY'
import runpy, sys
sys.argv = [sys.argv[2], sys.argv[1]]
runpy.run_path(sys.argv[0], run_name="__main__")
PY

while read -r rel w h; do
  mkdir -p "$out/$(dirname "$rel")"
  rsvg-convert -w "$w" -h "$h" "$tmp/$rel.svg" -o "$tmp/raster.png"
  case "$rel" in
    *.jpg)
      convert "$tmp/raster.png" -strip -background white -alpha remove \
        -sampling-factor 4:2:0 -quality 85 "$out/$rel" ;;
    *.png)
      if command -v pngquant >/dev/null &&
         pngquant --quality 85-100 --speed 1 --strip --force \
           --output "$tmp/q.png" -- "$tmp/raster.png" 2>/dev/null; then
        cp "$tmp/q.png" "$out/$rel"
      else
        convert "$tmp/raster.png" -strip -define png:exclude-chunks=date,time \
          "PNG32:$out/$rel"
      fi ;;
  esac
  echo "$rel ${w}x${h}"
done < "$tmp/manifest"

cp "$tmp/UI/ADLoop/AdCfg.js" "$out/UI/ADLoop/AdCfg.js"
if [ -n "$keep" ]; then mkdir -p "$keep" && cp -r "$tmp/." "$keep/"; fi
echo "make-skin: done -> $out"
