#!/usr/bin/env bash
# The sprite path against the round's starting build, measured as a pair: the sprite bench's frames
# (bench/frame/SpriteScene.cpp, the raw loop's untimed before each timed engine frame) built once against that
# commit's engine from the repository's history (cached by commit under build/bench-start/) and once against today's,
# the two drawing in turn, frame for frame, on one pinned core; prints both engine frame rates and their ratio beside
# the goal (today at least 1.3 x the starting build).
# Usage: scripts/sprite-pair.sh [ROUNDS]
#   ROUNDS           runs of the pair for each sprite count (default 5), the first side alternating
#   KELVO_BENCH_CPU  the core both run on (default: the last one this shell may run on)
# The machine's speed drifts by up to 2 x within seconds, so two runs one after the other compare badly; frames
# taken in turn a few microseconds apart see the same machine, as the sprite bench's engine and raw frames do.
set -euo pipefail
cd "$(dirname "$0")/.."

# The engine as it was when the sprite goal was set: the commit before textures were made in the renderer's own
# pixel format.
start=e687b8c535acddd8fe9239f878d9a9e3e4b96644
goal=1.30
counts=(1000 5000 10000)
declare -A frames=([1000]=300 [5000]=80 [10000]=40)  # a second or two of the pair's frames each

rounds=${1:-5}
if ! [[ $rounds =~ ^[1-9][0-9]?$ ]]; then
  echo "sprite pair: ROUNDS must be a number from 1 to 99, not '$rounds'" >&2
  exit 2
fi
echo "== the sprite path against the round's starting build (${start:0:7}) =="
if ! git cat-file -e "$start^{commit}" 2>/dev/null; then
  echo "sprite pair skipped: the starting build ${start:0:7} is not in this checkout's history" \
    "(a shallow clone? 'git fetch --unshallow' brings it)"
  exit 0
fi

# Today's side, as scripts/bench.sh builds the benchmarks.
cmake -S . -B build/bench -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DKELVO_BENCHMARKS=ON >/dev/null
cmake --build build/bench -j "$(nproc)" --target sprite_pair_side >/dev/null
today=build/bench/bench/frame/sprite_pair_side

# The starting build's side: the commit's source as it is in history, with today's side and scene added under
# bench/frame/pair/ (copied again only when they changed, so a rebuild is only of what changed).
cache=build/bench-start/$start
old=$cache/build/bench/frame/sprite_pair_side
if [ ! -f "$cache/src/.complete" ]; then
  rm -rf "$cache/src"
  mkdir -p "$cache/src"
  git archive "$start" | tar -x -C "$cache/src"
  echo 'include(pair/sprite_pair.cmake)' >>"$cache/src/bench/frame/CMakeLists.txt"
  touch "$cache/src/.complete"
fi
mkdir -p "$cache/src/bench/frame/pair"
for f in SpritePairSide.cpp SpriteScene.h SpriteScene.cpp sprite_pair.cmake; do
  cmp -s "bench/frame/$f" "$cache/src/bench/frame/pair/$f" || cp "bench/frame/$f" "$cache/src/bench/frame/pair/$f"
done
if ! { cmake -S "$cache/src" -B "$cache/build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
  -DKELVO_BENCHMARKS=ON && cmake --build "$cache/build" -j "$(nproc)" --target sprite_pair_side; } \
  >"$cache/build.log" 2>&1; then
  echo "sprite pair: today's sprite scene did not build against the starting build's engine; see $cache/build.log" >&2
  exit 1
fi

cpu=${KELVO_BENCH_CPU:-$(python3 -c 'import os; print(max(os.sched_getaffinity(0)))')}
runs=$(mktemp -d)
trap 'rm -rf "$runs"' EXIT
# One run: both sides started on the core, the first drawing first; each prints its frames' times. A side that
# fails ends the other at once rather than after its wait runs out.
run_pair() {  # COUNT ROUND FIRST(start|today)
  local n=$1 r=$2 first=$3 second p1 p2
  second=$([ "$first" = start ] && echo today || echo start)
  declare -A bin=([start]=$old [today]=$today)
  mkfifo "$runs/to-first" "$runs/to-second"
  taskset -c "$cpu" "${bin[$first]}" "$n" "${frames[$n]}" "$runs/to-first" "$runs/to-second" first \
    >"$runs/$first-$n-$r" 2>>"$runs/errors" &
  p1=$!
  taskset -c "$cpu" "${bin[$second]}" "$n" "${frames[$n]}" "$runs/to-second" "$runs/to-first" second \
    >"$runs/$second-$n-$r" 2>>"$runs/errors" &
  p2=$!
  wait -n "$p1" "$p2" || kill "$p1" "$p2" 2>/dev/null || true
  wait "$p1" || rm -f "$runs/$first-$n-$r"
  wait "$p2" || rm -f "$runs/$second-$n-$r"
  rm -f "$runs/to-first" "$runs/to-second"
}
began=$SECONDS
for ((r = 1; r <= rounds; r++)); do
  for n in "${counts[@]}"; do
    run_pair "$n" "$r" "$( ((r % 2)) && echo start || echo today)"
  done
done
echo "both sides draw bench/frame/SpriteScene.cpp's frames (480 x 800 software renderer) in turn, frame for frame;" \
  "$rounds runs a count on core $cpu in $((SECONDS - began)) s, load $(cut -d' ' -f1-3 /proc/loadavg)"
[ -s "$runs/errors" ] && sed 's/^/  /' "$runs/errors" | sort | uniq -c | head -5

python3 - "$runs" "$rounds" "$goal" "${counts[@]}" <<'EOF'
import statistics, sys
from pathlib import Path

runs, rounds, goal, counts = Path(sys.argv[1]), int(sys.argv[2]), float(sys.argv[3]), sys.argv[4:]

def fps(side, n, r):  # the run's frame rate, None if that run did not finish
    try:
        times = [int(t) for t in (runs / f"{side}-{n}-{r}").read_text().split()]
    except (OSError, ValueError):
        return None
    return len(times) * 1e6 / sum(times) if times and all(t > 0 for t in times) else None

print(f"{'sprites':>8} {'start engine_fps':>17} {'today engine_fps':>17}   today / start: min  median  max  (runs)")
lines = []
for n in counts:
    figure = f"BM_SpritePath/{n} engine_fps vs start"
    pairs = [(fps("start", n, r), fps("today", n, r)) for r in range(1, rounds + 1)]
    pairs = [(a, b) for a, b in pairs if a and b]
    if not pairs:
        print(f"{n:>8}  no run finished")
        lines.append(f"{figure:<40} {'-':>16} >= {goal:17.2f}  MISSED (not measured)")
        continue
    ratios = [b / a for a, b in pairs]
    mid = statistics.median(ratios)
    print(f"{n:>8} {statistics.median(a for a, _ in pairs):17.0f} {statistics.median(b for _, b in pairs):17.0f}"
          f"   {min(ratios):19.2f} {mid:7.2f} {max(ratios):5.2f}  ({len(pairs)})")
    lines.append(f"{figure:<40} {mid:16.2f} >= {goal:17.2f}  {'met' if mid >= goal else 'MISSED'}")
print(f"\n{'figure':<40} {'measured':>16} {'goal':>20}")
print("\n".join(lines))
EOF
