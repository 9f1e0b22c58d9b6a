#!/usr/bin/env bash
# Tiled's own renderer opens every level map and draws it at 50 px per cell (skipped when Tiled is not installed).
# Usage: tiled_opens_maps.sh MAP_DIR
set -u
command -v tmxrasterizer >/dev/null || { echo "tmxrasterizer not installed (Debian package tiled): skipped"; exit 77; }
dir="$1"
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT
failed=0
for n in $(seq 1 100); do
  map="$dir/$n.tmx"
  if ! QT_QPA_PLATFORM=offscreen tmxrasterizer "$map" "$out/$n.png" >/dev/null 2>&1; then
    echo "Tiled cannot open $map"; failed=1; continue
  fi
  width=$(sed -n 's/.*<map [^>]* width="\([0-9]*\)".*/\1/p' "$map")
  png_width=$(od -An -tu1 -j16 -N4 "$out/$n.png" | awk '{print $1*16777216+$2*65536+$3*256+$4}')
  if [ "$png_width" != "$((width * 50))" ]; then
    echo "$map: Tiled drew it $png_width px wide, expected $((width * 50))"; failed=1
  fi
done
exit $failed
