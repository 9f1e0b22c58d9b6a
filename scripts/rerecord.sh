#!/usr/bin/env bash
# Remakes everything derived from the level boards and the level table after an intended change, in order: the maps
# written from tools/assets/levels/levels.txt (maps marked "tiled" there are kept as they are), the Tiled-saved test
# maps, the golden record of play, the determinism hash of every level played to its end, and the balance report.
# Usage: scripts/rerecord.sh          (then review `git diff` and run scripts/test.sh)
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
scripts/deps.sh --packages tiled zstd

step() { echo "== $1" >&2; }
step "level maps from tools/assets/levels/levels.txt"
/usr/bin/python3 tools/assets/levels/make_levels.py assets >/dev/null
step "Tiled-saved test maps"
tests/assets/tiled_saved/make_fixtures.sh
step "build"
cmake --preset plain >/dev/null
cmake --build build/test-plain --target kelvo golden_tests game_tests -j 4 >/dev/null
step "golden record"
KELVO_GOLDEN_RECORD=1 build/test-plain/tests/golden/golden_tests --gtest_filter='AllLevels/*' >/dev/null
step "determinism hash"
KELVO_HASH_RECORD=1 build/test-plain/tests/game/game_tests \
  --gtest_filter='LevelPlayStep.AllLevelsPlayedToTheEndAreDeterministic' >/dev/null
step "balance report"
scripts/balance.sh
echo "re-recorded; review git diff, then scripts/test.sh" >&2
