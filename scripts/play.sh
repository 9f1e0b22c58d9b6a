#!/usr/bin/env bash
# Installs what is missing, builds the game and opens it in a window. Extra arguments go to `kelvo play`.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh --play
cmake -S . -B build/play -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
cmake --build build/play -j "$(nproc)" --target kelvo
exec build/play/app/kelvo play "$@"
