#!/usr/bin/env bash
# An installed copy of the game plays headless from its own installed files: `cmake --install` into a temporary
# prefix (mode install), or the Debian package that `cpack -G DEB` makes, unpacked (mode deb; skipped without
# dpkg-deb), which lintian (where installed) must find nothing to fix in. Usage:
# installed_copy_plays.sh install|deb BUILD_DIR CMAKE CPACK
set -u
mode="$1"
build="$2"
cmake="$3"
cpack="$4"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() { echo "$mode: $*"; exit 1; }

if [ "$mode" = install ]; then
  prefix="$work/prefix"
  "$cmake" --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 || { cat "$work/install.log"; fail "cmake --install failed"; }
else
  command -v dpkg-deb >/dev/null || { echo "dpkg-deb not installed: skipped"; exit 77; }
  (cd "$work" && "$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$work/deb") >"$work/cpack.log" 2>&1 ||
    { cat "$work/cpack.log"; fail "cpack -G DEB failed"; }
  deb="$(ls "$work"/deb/*.deb 2>/dev/null | head -n1)"
  [ -n "$deb" ] || fail "cpack made no .deb"
  dpkg-deb -f "$deb" Depends | grep -q "libsdl2-2.0-0.*libsdl2-mixer\|libsdl2-mixer.*libsdl2-2.0-0" || fail "the package does not depend on SDL2: $(dpkg-deb -f "$deb" Depends)"
  dpkg-deb -x "$deb" "$work/root" || fail "the package does not unpack"
  prefix="$work/root/usr"
  if command -v lintian >/dev/null; then
    # Errors and warnings only: the informational and pedantic tags name choices, not faults.
    lintian --pedantic --no-tag-display-limit "$deb" >"$work/lintian.log" 2>&1
    if grep -E '^(E|W): ' "$work/lintian.log"; then fail "lintian finds faults in the package"; fi
  fi
fi

# Stripped as Debian strips programs, its debug symbols kept apart in the build folder.
file -L "$prefix/games/kelvo" | grep -q "not stripped" && fail "the installed program is not stripped"
file -L "$build/kelvo.debug" | grep -q "with debug_info" || fail "no debug symbols in $build/kelvo.debug"
for f in games/kelvo share/kelvo/assets/map/100.tmx share/man/man6/kelvo.6.gz share/doc/kelvo/copyright \
         share/doc/kelvo/changelog.gz share/kelvo/assets/images/gamebg.jpg \
         share/applications/org.kelvo.kelvo.desktop share/icons/hicolor/128x128/apps/org.kelvo.kelvo.png \
         share/metainfo/org.kelvo.kelvo.metainfo.xml; do
  [ -s "$prefix/$f" ] || fail "$f was not installed"
done
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$prefix/share/applications/org.kelvo.kelvo.desktop" || fail "the desktop entry is invalid"
fi
if command -v appstreamcli >/dev/null; then
  appstreamcli validate --pedantic --no-net "$prefix/share/metainfo/org.kelvo.kelvo.metainfo.xml" >"$work/as.log" 2>&1 ||
    { cat "$work/as.log"; fail "the AppStream metadata is not clean"; }
fi
# The game needs no plotting library: the chart is a tool of its own.
if command -v objdump >/dev/null && objdump -p "$prefix/games/kelvo" | grep -q 'NEEDED.*plplot'; then
  fail "the game links PLplot"
fi
"$prefix/games/kelvo" --version | grep -q "^kelvo [0-9]" || fail "kelvo --version says nothing"

# Level 1 of the installed copy is changed to a 3 x 3 board: the board played shows the program reads the
# installed files and not the source tree it was built from.
sed -i -e 's/width="6" height="6"/width="3" height="3"/g' "$prefix/share/kelvo/assets/map/1.tmx"
python3 - "$prefix/share/kelvo/assets/map/1.tmx" <<'PY' || fail "cannot rewrite the installed map"
import re, sys
path = sys.argv[1]
text = open(path).read()
text = re.sub(r'<data encoding="csv">.*?</data>', '<data encoding="csv">\n1,1,1,\n1,1,1,\n1,1,1\n</data>', text,
              flags=re.S)
open(path, "w").write(text)
PY
mkdir -p "$work/home"
out="$(printf 'level 1\ndump\nquit\n' | env -u XDG_DATA_HOME HOME="$work/home" "$prefix/games/kelvo" script 2>"$work/err")" ||
  { cat "$work/err"; fail "the installed kelvo script failed"; }
python3 - "$out" <<'PY' || fail "the installed copy did not play its own level 1"
import json, sys
def board(node):
    if "board" in node:
        return node["board"]
    for child in node.get("children") or []:
        found = board(child)
        if found:
            return found
b = board(json.loads(sys.argv[1])["scene"])
cells = sum(sum(column) for column in b["cells"])
assert b["level"] == 1 and cells == 9, (b["level"], cells)
PY
[ -f "$work/home/.local/share/kelvo/settings.db" ] || fail "no save in \$HOME/.local/share/kelvo"
echo "$mode: the installed copy plays from $prefix"
