#!/usr/bin/env bash
# Installs what is missing; builds the program exactly as the play command does (Release, -O3), so a warning only
# the optimiser raises cannot break play unseen; then builds and runs every test twice: a plain build and one under
# AddressSanitizer + UndefinedBehaviorSanitizer with leak detection.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh

jobs=$(nproc)
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:strict_string_checks=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy

echo "== the play build =="
cmake -S . -B build/play -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
cmake --build build/play -j "$jobs" --target kelvo

for config in plain asan; do
  dir="build/test-$config"
  extra=()
  [ "$config" = asan ] && extra=(-DKELVO_SANITIZE=ON)
  cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "${extra[@]}" >/dev/null
  cmake --build "$dir" -j "$jobs"
  echo "== tests: $config =="
  ctest --test-dir "$dir" --output-on-failure -j "$jobs" --timeout 600
done
