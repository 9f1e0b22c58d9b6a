#!/usr/bin/env bash
# Fuzzes the readers with libFuzzer (clang, AddressSanitizer + UndefinedBehaviorSanitizer): each target runs
# SECONDS (default 60) seeded from its committed corpus and the shipped files; new inputs go to a scratch folder.
# With --merge, what the session found is minimised into tests/fuzz/corpus/ (commit it), so the test command
# replays it from then on. Usage: scripts/fuzz.sh [SECONDS] [--merge] [TARGET...]   (targets: map layer plist picture)
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=60
merge=0
targets=()
for arg in "$@"; do
  case "$arg" in
    --merge) merge=1 ;;
    map|layer|plist|picture) targets+=("$arg") ;;
    *[!0-9]*|"") echo "usage: scripts/fuzz.sh [SECONDS] [--merge] [map|layer|plist|picture...]" >&2; exit 2 ;;
    *) seconds=$arg ;;
  esac
done
[ ${#targets[@]} -gt 0 ] || targets=(map layer plist picture)
scripts/deps.sh --fuzz
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
cmake -S . -B build/fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DKELVO_FUZZ=ON -DKELVO_WERROR=OFF -DBUILD_TESTING=OFF >/dev/null
cmake --build build/fuzz -j4 --target $(printf 'fuzz_%s ' "${targets[@]}")

seeds() {
  case "$1" in
    map) echo assets/map tests/resources/fixtures/maps tests/assets/broken_maps ;;
    plist) echo assets/effects tests/resources/fixtures/effects ;;
    picture) echo assets/images assets/zhimages ;;
    layer) ;;
  esac
}

status=0
for t in "${targets[@]}"; do
  scratch="build/fuzz/found/$t"
  mkdir -p "$scratch" "tests/fuzz/corpus/$t"
  echo "== fuzz_$t: ${seconds}s =="
  # The picture target may decode the largest picture allowed (16384 x 4096); give it room for that, no more.
  # shellcheck disable=SC2046
  build/fuzz/tests/fuzz/fuzz_$t -max_total_time="$seconds" -rss_limit_mb=3072 -malloc_limit_mb=1024 \
    -artifact_prefix="build/fuzz/crash-$t-" -print_final_stats=1 "$scratch" "tests/fuzz/corpus/$t" $(seeds "$t") \
    2>"build/fuzz/$t.log" || { status=1; tail -40 "build/fuzz/$t.log"; }
  grep -E "^stat::(number_of_executed_units|peak_rss_mb)" "build/fuzz/$t.log" || true
  if [ "$merge" = 1 ]; then
    # Minimise into a folder that already holds the shipped seeds, so that only inputs reaching what the seeds
    # do not are kept (edges only, not hit counts, to keep it small); the seeds are replayed from assets/ anyway
    # and leave the folder again.
    fresh="build/fuzz/merged-$t"
    rm -rf "$fresh" && mkdir -p "$fresh"
    for dir in $(seeds "$t"); do
      for f in "$dir"/*; do [ -f "$f" ] && cp "$f" "$fresh/seed-$(basename "$dir")-$(basename "$f")"; done
    done
    build/fuzz/tests/fuzz/fuzz_$t -merge=1 -use_counters=0 -rss_limit_mb=3072 "$fresh" "tests/fuzz/corpus/$t" "$scratch" \
      2>>"build/fuzz/$t.log"
    rm -f "$fresh"/seed-*
    rm -rf "tests/fuzz/corpus/$t" && mv "$fresh" "tests/fuzz/corpus/$t"
    echo "corpus/$t: $(ls "tests/fuzz/corpus/$t" | wc -l) files, $(cat "tests/fuzz/corpus/$t"/* | wc -c) bytes"
  fi
done
exit $status
