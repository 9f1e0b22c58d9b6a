#!/usr/bin/env bash
# Rewrites the maps in this folder as Tiled itself saves the game's own maps, so the tests can show that an edit in
# the editor keeps every board. Needs Debian's tiled (and zstd, python3); the tests only read what it wrote.
#   resaved/map/N.tmx         each of the 100 level maps opened and saved again (Tiled renumbers the first GIDs)
#   <encoding>/map/N.tmx      a few levels saved with their layers as zlib, gzip or zstd, or the candy tile set as
#                             an external .tsx (tsx/map/candy.tsx)
# Usage: make_fixtures.sh        (from anywhere; writes beside itself)
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
repo="$(cd "$here/../../.." && pwd)"
for tool in tiled zstd python3; do
  command -v "$tool" >/dev/null || { echo "$tool is needed: apt-get install tiled zstd python3" >&2; exit 1; }
done
export QT_QPA_PLATFORM=offscreen
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cp "$repo"/assets/map/*.png "$work/"

# Tiled writes paths relative to the saved file, so every save happens inside the work folder.
save() { (cd "$work" && tiled --export-map "$1" "$2" 2>/dev/null) && [ -s "$work/$2" ]; }

rm -rf "$here/resaved" "$here/zlib" "$here/gzip" "$here/zstd" "$here/tsx"
mkdir -p "$here/resaved/map"
for n in $(seq 1 100); do
  cp "$repo/assets/map/$n.tmx" "$work/in.tmx"
  save in.tmx out.tmx || { echo "Tiled could not save map $n" >&2; exit 1; }
  mv "$work/out.tmx" "$here/resaved/map/$n.tmx"
done

# Levels with holes, line candies, bombs and colour bombs.
levels=(30 37 100)
for variant in zlib gzip zstd tsx; do
  mkdir -p "$here/$variant/map"
  for n in "${levels[@]}"; do
    python3 - "$repo/assets/map/$n.tmx" "$work/in.tmx" "$variant" <<'PY'
import base64, gzip, re, struct, subprocess, sys, zlib
source, target, variant = sys.argv[1:]
text = open(source).read()
if variant == "tsx":
    # The candy tile set moves to its own file, as Tiled's "export tile set" leaves it.
    m = re.search(r' <tileset firstgid="(\d+)" name="candy"(.*?)>\n(.*?) </tileset>\n', text, re.S)
    body = m.group(3).replace("\n  ", "\n ").lstrip(" ")
    open(target.rsplit("/", 1)[0] + "/candy.tsx", "w").write(
        '<?xml version="1.0" encoding="UTF-8"?>\n<tileset version="1.8" tiledversion="1.8.2" name="candy"'
        + m.group(2) + ">\n " + body + "</tileset>\n")
    text = text.replace(m.group(0), ' <tileset firstgid="%s" source="candy.tsx"/>\n' % m.group(1))
else:
    def encode(match):
        cells = [int(v) for v in re.findall(r"\d+", match.group(1))]
        raw = b"".join(struct.pack("<I", g) for g in cells)
        if variant == "zlib":
            packed = zlib.compress(raw)
        elif variant == "gzip":
            packed = gzip.compress(raw, mtime=0)
        else:
            packed = subprocess.run(["zstd", "-q", "-c"], input=raw, capture_output=True, check=True).stdout
        return '<data encoding="base64" compression="%s">\n   %s\n  </data>' % (
            variant, base64.b64encode(packed).decode())
    text = re.sub(r'<data encoding="csv">(.*?)</data>', encode, text, flags=re.S)
open(target, "w").write(text)
PY
    save in.tmx out.tmx || { echo "Tiled could not save map $n as $variant" >&2; exit 1; }
    mv "$work/out.tmx" "$here/$variant/map/$n.tmx"
  done
  if [ "$variant" = tsx ]; then
    save_tsx="$work/candy.tsx"
    (cd "$work" && tiled --export-tileset candy.tsx candy_out.tsx 2>/dev/null) && mv "$work/candy_out.tsx" "$save_tsx"
    cp "$save_tsx" "$here/tsx/map/candy.tsx"
  fi
done
echo "wrote $(find "$here" -name '*.tmx' | wc -l) maps under $here"
