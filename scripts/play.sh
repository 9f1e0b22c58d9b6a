#!/usr/bin/env bash
# Installs what is missing, builds the game (preset play) and opens it in a window. Extra arguments go to
# `kelvo play`.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh --play
cmake --preset play >/dev/null
cmake --build --preset play -j "$(nproc)"
exec build/play/app/kelvo play "$@"
