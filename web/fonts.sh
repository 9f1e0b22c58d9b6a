#!/usr/bin/env bash
# The label fonts the page ships: Debian's Liberation Sans (what the desktop draws "Arial" with), cut to printable
# ASCII. Every label of the game shows numbers and Latin text only (its Chinese words are pictures; the browser
# test checks each text a label draws in both languages against this set).
# Usage: web/fonts.sh OUT_DIR
set -euo pipefail
out=$1
mkdir -p "$out"
for face in Regular Bold; do
  /usr/bin/python3 -m fontTools.subset "/usr/share/fonts/truetype/liberation2/LiberationSans-$face.ttf" \
    --unicodes=U+0020-007E --layout-features='*' --output-file="$out/LiberationSans-$face.ttf"
done
