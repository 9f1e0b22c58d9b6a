#!/usr/bin/env bash
# Soak: bots play LEVELS levels (default 1000) across all 100 maps through the real program built under
# AddressSanitizer + UndefinedBehaviorSanitizer, in JOBS parallel slices (default 4), and fail on any lock
# (a board busy over 30 s of game time, or at rest without a valid swap and without a notice), crash or
# sanitizer report. Usage: scripts/soak.sh [LEVELS] [JOBS]
set -euo pipefail
cd "$(dirname "$0")/.."
levels=${1:-1000}
jobs=${2:-4}
case "$levels$jobs" in *[!0-9]*) echo "usage: scripts/soak.sh [LEVELS] [JOBS]" >&2; exit 2 ;; esac
[ "$jobs" -ge 1 ] || jobs=1
scripts/deps.sh
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:strict_string_checks=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
cmake -S . -B build/test-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKELVO_SANITIZE=ON >/dev/null
cmake --build build/test-asan -j4 --target kelvo kelvo_soak
out=$(mktemp -d)
per=$(( (levels + jobs - 1) / jobs ))
for ((j = 0; j < jobs; j++)); do
  first=$(( j * per ))
  count=$(( levels - first < per ? levels - first : per ))
  [ "$count" -gt 0 ] || continue
  build/test-asan/tests/reliability/kelvo_soak build/test-asan/app/kelvo --first $(( first % 100 + 1 )) \
    --levels "$count" --per-run 20 --seed $(( j + 1 )) >"$out/slice$j.txt" 2>&1 &
done
wait
status=0
for f in "$out"/slice*.txt; do
  grep -q " 0 faults;" "$f" || status=1
  cat "$f"
done
rm -rf "$out"
exit $status
