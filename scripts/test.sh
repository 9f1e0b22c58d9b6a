#!/usr/bin/env bash
# Installs what is missing; builds the program exactly as the play command does (preset play: Release, -O3), so a
# warning only the optimiser raises cannot break play unseen; then builds and runs every test twice, with the
# presets plain and asan (AddressSanitizer + UndefinedBehaviorSanitizer with leak detection). Extra arguments go
# to each ctest run (e.g. -L game, -LE slow). Last, the browser build and its test in Debian's chromium
# (scripts/web.sh --test; KELVO_WEB_TEST=0 skips it).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh

# The layout check: the test command fails on a C++ file clang-format would change (KELVO_CHECK_FORMAT=0 skips it).
if [ "${KELVO_CHECK_FORMAT:-1}" = 1 ]; then
  echo "== layout =="
  scripts/format-check.sh
fi

jobs=$(nproc)
echo "== the play build =="
cmake --preset play >/dev/null
cmake --build --preset play -j "$jobs"

for config in plain asan; do
  cmake --preset "$config" >/dev/null
  cmake --build --preset "$config" -j "$jobs"
  echo "== tests: $config =="
  ctest --preset "$config" -j "$jobs" "$@"
done

if [ "${KELVO_WEB_TEST:-1}" = 1 ]; then
  echo "== the browser build and its test =="
  scripts/web.sh --test
fi
