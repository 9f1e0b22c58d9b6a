#!/usr/bin/env bash
# Builds the benchmarks in Release (-O3, as the play build) and runs them, each printing its figures beside
# their goals. Usage: scripts/bench.sh [BINARY...] [-- BENCHMARK-ARGS...]
#   BINARY  benchmark binaries to run by name (default: every one built under build/bench/bench/)
#   after --, arguments for each binary, e.g. -- --benchmark_filter=Rules --benchmark_min_time=2
# The figures are for one core: run it on an otherwise quiet machine. After frame_bench's sprite path,
# scripts/sprite-pair.sh measures it against the round's starting build as a pair.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh

names=()
while [ $# -gt 0 ] && [ "$1" != "--" ]; do
  names+=("$1")
  shift
done
[ "${1:-}" = "--" ] && shift

dir=build/bench
cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DKELVO_BENCHMARKS=ON >/dev/null
if [ ${#names[@]} -eq 0 ]; then
  cmake --build "$dir" -j "$(nproc)"
  for f in "$dir"/bench/*_bench; do
    [ -x "$f" ] && names+=("$(basename "$f")")
  done
else
  cmake --build "$dir" -j "$(nproc)" --target "${names[@]}"
fi
if [ ${#names[@]} -eq 0 ]; then
  echo "no benchmark binary was built" >&2
  exit 1
fi
# Instructions one random move takes (events off, as a bot plays, and on): N moves under callgrind less none, so
# the start and the level's build drop out. Instruction counts do not depend on the machine's load.
instructions_per_move() {
  local n=2000 events=("$@") with without
  with=$(valgrind --tool=callgrind --callgrind-out-file=/dev/null "$dir/bench/rules_bench" --moves=$n "${events[@]}" 2>&1 |
    sed -n 's/.*Collected : //p')
  without=$(valgrind --tool=callgrind --callgrind-out-file=/dev/null "$dir/bench/rules_bench" --moves=0 "${events[@]}" 2>&1 |
    sed -n 's/.*Collected : //p')
  echo $(((with - without) / n))
}

# Whether the benchmark arguments run the sprite path (no filter, or one that takes it in).
sprite_path_runs() {
  local arg filter=""
  for arg in "$@"; do
    case $arg in --benchmark_filter=*) filter=${arg#--benchmark_filter=} ;; esac
  done
  if [ "${filter:0:1}" = - ]; then
    ! grep -Eq -- "${filter:1}" <<<BM_SpritePath/1000/manual_time
  else
    grep -Eq -- "$filter" <<<BM_SpritePath/1000/manual_time
  fi
}

status=0  # a pair that cannot be measured fails the command at the end, after the other benchmarks ran
for name in "${names[@]}"; do
  echo "== $name =="
  "$dir/bench/$name" "$@"
  if [ "$name" = frame_bench ] && sprite_path_runs "$@"; then
    scripts/sprite-pair.sh || status=1
  fi
  if [ "$name" = rules_bench ] && command -v valgrind >/dev/null; then
    off=$(instructions_per_move --no-events)
    on=$(instructions_per_move)
    verdict() { [ "$1" -le "$2" ] && echo met || echo MISSED; }
    printf '%-40s %16s %s %17s  %s\n' "rules_bench instructions/move events:0" "$off" "<=" 5000 "$(verdict "$off" 5000)"
    printf '%-40s %16s %s %17s  %s\n' "rules_bench instructions/move events:1" "$on" "  " "" "(no goal)"
  fi
done
exit $status
