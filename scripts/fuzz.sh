#!/usr/bin/env bash
# Fuzzes the readers with libFuzzer (clang, AddressSanitizer + UndefinedBehaviorSanitizer): each target runs
# SECONDS (default 60) seeded from its committed corpus and the shipped files; new inputs go to a scratch folder.
# An input that takes more than 10 s, a process past 2 GB or a single allocation past 512 MB is a finding like a
# crash, so that hangs and decompression bombs count. -j N runs N targets at once (default 1).
# With --merge, what the session found is minimised into tests/fuzz/corpus/ (commit it), so the test command
# replays it from then on.
# Usage: scripts/fuzz.sh [SECONDS] [-j N] [--merge] [TARGET...]
#   (targets: map layer tileset candy plist picture sound settings script)
set -euo pipefail
cd "$(dirname "$0")/.."
all=(map layer tileset candy plist picture sound settings script)
usage="usage: scripts/fuzz.sh [SECONDS] [-j N] [--merge] [$(IFS='|'; echo "${all[*]}")...]"
seconds=60
merge=0
jobs=1
targets=()
while [ $# -gt 0 ]; do
  case "$1" in
    --merge) merge=1 ;;
    -j) shift; [[ "${1:-}" =~ ^[1-9][0-9]*$ ]] || { echo "$usage" >&2; exit 2; }; jobs=$1 ;;
    map|layer|tileset|candy|plist|picture|sound|settings|script) targets+=("$1") ;;
    *[!0-9]*|"") echo "$usage" >&2; exit 2 ;;
    *) seconds=$1 ;;
  esac
  shift
done
[ ${#targets[@]} -gt 0 ] || targets=("${all[@]}")
scripts/deps.sh --fuzz
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$PWD/tests/fuzz/lsan.supp:print_suppressions=0"
cmake -S . -B build/fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DKELVO_FUZZ=ON -DKELVO_WERROR=OFF -DBUILD_TESTING=OFF >/dev/null
cmake --build build/fuzz -j4 --target $(printf 'fuzz_%s ' "${targets[@]}")

seeds() {
  case "$1" in
    map) echo assets/map tests/resources/fixtures/maps tests/assets/broken_maps ;;
    candy) echo assets/map tests/assets/broken_maps tests/assets/tiled_saved/tsx/map ;;
    tileset) echo tests/resources/fixtures/maps/sets tests/assets/tiled_saved/tsx/map ;;
    plist) echo assets/effects tests/resources/fixtures/effects ;;
    picture) echo assets/images assets/zhimages ;;
    sound) echo assets/sounds ;;
    script) echo tests/scenarios ;;
    layer|settings) ;;
  esac
}
limits=(-timeout=10 -rss_limit_mb=2048 -malloc_limit_mb=512)

# One target's session (and merge); its log is build/fuzz/TARGET.log, its findings build/fuzz/crash-TARGET-*.
fuzz_one() {
  local t=$1 scratch="build/fuzz/found/$1" status=0
  mkdir -p "$scratch" "tests/fuzz/corpus/$t"
  # shellcheck disable=SC2046
  build/fuzz/tests/fuzz/fuzz_$t -max_total_time="$seconds" "${limits[@]}" \
    -artifact_prefix="build/fuzz/crash-$t-" -print_final_stats=1 "$scratch" "tests/fuzz/corpus/$t" $(seeds "$t") \
    2>"build/fuzz/$t.log" || status=1
  {
    echo "== fuzz_$t: ${seconds}s: $([ $status = 0 ] && echo "no finding" || echo "FINDING (build/fuzz/$t.log)") =="
    [ $status = 0 ] || tail -40 "build/fuzz/$t.log"
    grep -E "^stat::(number_of_executed_units|peak_rss_mb)" "build/fuzz/$t.log" || true
  }
  if [ "$merge" = 1 ]; then
    # Minimise into a folder that already holds the shipped seeds, so that only inputs reaching what the seeds
    # do not are kept (edges only, not hit counts, to keep it small); the seeds are replayed from assets/ anyway
    # and leave the folder again.
    local fresh="build/fuzz/merged-$t"
    rm -rf "$fresh" && mkdir -p "$fresh"
    for dir in $(seeds "$t"); do
      for f in "$dir"/*; do [ -f "$f" ] && cp "$f" "$fresh/seed-$(basename "$dir")-$(basename "$f")"; done
    done
    build/fuzz/tests/fuzz/fuzz_$t -merge=1 -use_counters=0 "${limits[@]}" "$fresh" "tests/fuzz/corpus/$t" \
      "$scratch" 2>>"build/fuzz/$t.log"
    rm -f "$fresh"/seed-*
    rm -rf "tests/fuzz/corpus/$t" && mv "$fresh" "tests/fuzz/corpus/$t"
    echo "corpus/$t: $(ls "tests/fuzz/corpus/$t" | wc -l) files, $(cat "tests/fuzz/corpus/$t"/* | wc -c) bytes"
  fi
  return $status
}

status=0
running=0
for t in "${targets[@]}"; do
  if [ "$jobs" = 1 ]; then
    fuzz_one "$t" || status=1
    continue
  fi
  fuzz_one "$t" >"build/fuzz/$t.summary" 2>&1 &
  running=$((running + 1))
  if [ "$running" -ge "$jobs" ]; then
    wait -n || status=1
    running=$((running - 1))
  fi
done
while [ "$running" -gt 0 ]; do
  wait -n || status=1
  running=$((running - 1))
done
if [ "$jobs" != 1 ]; then
  for t in "${targets[@]}"; do cat "build/fuzz/$t.summary"; done
fi
exit $status
