#!/usr/bin/env bash
# Remakes the contact sheet: every screen and dialog in English and Chinese at 480 x 800 and 720 x 1280, and in
# English at 1080 x 2400, 720 x 1280, 1280 x 720 and 800 x 800, shot through `kelvo script` from fixed scripts and
# a pinned clock, on one page.
# Usage: scripts/contact-sheet.sh [OUT.png]   (default: docs/contact-sheet.png)
set -euo pipefail
cd "$(dirname "$0")/.."
out="${1:-docs/contact-sheet.png}"
# The game's build packages, the CJK font the Chinese screens are set in, and the imaging library.
scripts/deps.sh --play
scripts/deps.sh --packages python3 python3-pil
cmake -S . -B build/play -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
cmake --build build/play -j4 --target kelvo >/dev/null
/usr/bin/python3 tools/contact-sheet/make_sheet.py build/play/app/kelvo . "$out"
