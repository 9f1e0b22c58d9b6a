#!/usr/bin/env bash
# Builds the benchmarks in Release (-O3, as the play build) and runs them, each printing its figures beside
# their goals. Usage: scripts/bench.sh [BINARY...] [-- BENCHMARK-ARGS...]
#   BINARY  benchmark binaries to run by name (default: every one built under build/bench/bench/)
#   after --, arguments for each binary, e.g. -- --benchmark_filter=Rules --benchmark_min_time=2
# The figures are for one core: run it on an otherwise quiet machine.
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
for name in "${names[@]}"; do
  echo "== $name =="
  "$dir/bench/$name" "$@"
done
