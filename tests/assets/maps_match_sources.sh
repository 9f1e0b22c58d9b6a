#!/usr/bin/env bash
# The committed level maps are exactly what the generator makes from levels.txt (nobody edited one side alone).
# Usage: maps_match_sources.sh REPO_DIR
set -u
repo="$1"
py=/usr/bin/python3
[ -x "$py" ] || py="$(command -v python3 || true)"
[ -n "$py" ] || { echo "python3 not installed: skipped"; exit 77; }
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT
mkdir -p "$out/map"
# The candy pictures let the generator cut its editor tile pictures; the maps themselves do not depend on them.
cp "$repo/assets/map/"{dx,candy,candy_bomb}.png "$out/map/" 2>/dev/null
"$py" "$repo/tools/assets/levels/make_levels.py" "$out" >/dev/null || { echo "the level generator failed"; exit 1; }
failed=0
for n in $(seq 1 100); do
  if ! cmp -s "$out/map/$n.tmx" "$repo/assets/map/$n.tmx"; then
    echo "assets/map/$n.tmx differs from what tools/assets/levels/levels.txt gives: run tools/assets/regenerate.sh"
    failed=1
  fi
done
exit $failed
