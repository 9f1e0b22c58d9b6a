#!/usr/bin/env bash
# Rebuilds every asset under assets/ from its sources in tools/assets/: pictures, level maps, effects, sounds.
# Usage: tools/assets/regenerate.sh [OUT_ASSETS_DIR]   (default: the repository's assets/)
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
repo="$(cd "$here/../.." && pwd)"
out="${1:-$repo/assets}"
mkdir -p "$out"
out="$(cd "$out" && pwd)"

# Debian's own Python, so that its python3-cairo and python3-pil are the ones imported.
py=/usr/bin/python3
"$repo/scripts/deps.sh" --packages python3 python3-cairo python3-pil fonts-liberation2 fonts-noto-cjk sox lame

step() { echo "== $1" >&2; }

# Pictures first: the level maps' editor tile pictures are cut from the candy sheet they draw.
step "pictures"
"$py" "$here/pictures/make_pictures.py" "$out"
if [ -f "$here/pictures/check_pictures.py" ]; then
  "$py" "$here/pictures/check_pictures.py" "$out"
fi
step "desktop icon"
"$py" "$repo/packaging/make_icon.py" "$out" "$repo/packaging/org.kelvo.kelvo.png"
cp "$repo/packaging/org.kelvo.kelvo.png" "$out/images/icon.png"  # the window's icon
step "level maps"
"$py" "$here/levels/make_levels.py" "$out" >/dev/null
step "particle effects"
"$py" "$here/effects/make_effects.py" "$out"
step "sounds"
"$py" "$here/sounds/make_sounds.py" "$out"

size_kb="$(du -sk "$out" | cut -f1)"
echo "assets regenerated in $out (${size_kb} KB)" >&2
if [ "$size_kb" -gt 20000 ]; then
  echo "the assets tree is over 20 MB; compress the pictures or shorten the music" >&2
  exit 1
fi
