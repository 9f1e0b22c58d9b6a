#!/usr/bin/env bash
# Kills the real program N times (default 1000) at random moments while it buys through the game's dialogs, ends a
# level and passes one spending an item, and checks after each kill that the store opens, passes its integrity check
# and holds only whole changes.
# Usage: scripts/kill-test.sh [N] [SEED]
set -euo pipefail
cd "$(dirname "$0")/.."
kills="${1:-1000}"
case "$kills" in
  ''|*[!0-9]*|0) echo "kill-test: N must be a whole number from 1 (got '$kills')" >&2; exit 2 ;;
esac
scripts/deps.sh
cmake -S . -B build/test-plain -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build/test-plain -j 4 --target kelvo store_kill_test
exec build/test-plain/tests/store/store_kill_test build/test-plain/app/kelvo tests/store/purchases.script "$kills" ${2:+"$2"}
