#!/usr/bin/env bash
# The sprite path against the round's starting build, measured as a pair: builds that commit's frame_bench once from
# the repository's history (cached by commit under build/bench-start/), runs its BM_SpritePath and today's in turn on
# one pinned core, count by count, and prints both engine frame rates and their ratio beside the goal.
# Usage: scripts/sprite-pair.sh FRAME_BENCH [ROUNDS]
#   FRAME_BENCH      today's frame_bench (scripts/bench.sh passes build/bench/bench/frame_bench)
#   ROUNDS           pairs for each sprite count (default 9)
#   KELVO_BENCH_CPU  the core both run on (default: the last one this shell may run on)
# The machine's speed drifts by up to 2 x within minutes, so each pair is two runs a second or two apart, in
# alternating order, and the figure is the median of the pairs' ratios.
set -euo pipefail
cd "$(dirname "$0")/.."

# The engine as it was when the sprite goal was set: the commit before textures were made in the renderer's own
# pixel format (its BM_SpritePath draws the same scene through the engine as today's, checked below).
start=e687b8c535acddd8fe9239f878d9a9e3e4b96644
goal=1.30
counts=(1000 5000 10000)

today=${1:?usage: scripts/sprite-pair.sh FRAME_BENCH [ROUNDS]}
rounds=${2:-9}
if ! [[ $rounds =~ ^[1-9][0-9]?$ ]]; then
  echo "sprite pair: ROUNDS must be a number from 1 to 99, not '$rounds'" >&2
  exit 2
fi
[ -x "$today" ] || { echo "sprite pair: no frame_bench at $today" >&2; exit 2; }
echo "== sprite path against the round's starting build (${start:0:7}) =="

if ! git cat-file -e "$start^{commit}" 2>/dev/null; then
  echo "sprite pair skipped: the starting build ${start:0:7} is not in this checkout's history" \
    "(a shallow clone? 'git fetch --unshallow' brings it)"
  exit 0
fi

# The starting build, made once per commit: the source as the commit has it, then its frame_bench in Release as
# scripts/bench.sh builds today's.
cache=build/bench-start/$start
old=$cache/build/bench/frame_bench
if [ ! -f "$cache/src/.complete" ]; then
  rm -rf "$cache/src"
  mkdir -p "$cache/src"
  git archive "$start" | tar -x -C "$cache/src"
  touch "$cache/src/.complete"
fi
if ! { cmake -S "$cache/src" -B "$cache/build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
  -DKELVO_BENCHMARKS=ON && cmake --build "$cache/build" -j "$(nproc)" --target frame_bench; } >"$cache/build.log" 2>&1 ||
  [ ! -x "$old" ]; then
  echo "sprite pair: the starting build's frame_bench did not build; see $cache/build.log" >&2
  exit 1
fi

# What the engine's frames draw and how they are timed, from each bench's source: the picture, the sprites' places
# and motion, the engine's scene, the window and renderer, the timed loop. The raw loop beside it is left out (its
# frames are timed apart and are not in engine_fps).
engine_path() {
  awk '/^constexpr int kWidth/ { print; next }
       /^(sprig::Image spritePicture|struct Mover|std::vector<Mover> movers|sprig::Scene\* engineSprites|void BM_SpritePath)/ { on = 1 }
       on { print }
       on && /^}/ { on = 0 }'
}
scene_diff=$(diff <(git show "$start:bench/frame/SpritePathBench.cpp" | engine_path) \
  <(engine_path <bench/frame/SpritePathBench.cpp)) || true
if [ -z "$scene_diff" ]; then
  echo "both draw the same engine scene (picture, sprites, motion, 480 x 800 software renderer, timed loop);" \
    "their raw loops differ (the start's texture is RGBA32, its sprites turn at the edges), not part of engine_fps"
else
  echo "the engine scene differs from the starting build's (start <, today >), so the ratios are not judged:"
  echo "$scene_diff"
fi

cpu=${KELVO_BENCH_CPU:-$(python3 -c 'import os; print(max(os.sched_getaffinity(0)))')}
runs=$(mktemp -d)
trap 'rm -rf "$runs"' EXIT
run() {  # SIDE BINARY COUNT ROUND
  taskset -c "$cpu" "$2" --benchmark_filter="^BM_SpritePath/$3/" --benchmark_min_time=0.1 \
    --benchmark_out="$runs/$1-$3-$4.json" --benchmark_out_format=json >/dev/null 2>&1 || true
}
began=$SECONDS
for ((r = 1; r <= rounds; r++)); do
  for n in "${counts[@]}"; do
    if ((r % 2)); then
      run start "$old" "$n" "$r"
      run today "$today" "$n" "$r"
    else
      run today "$today" "$n" "$r"
      run start "$old" "$n" "$r"
    fi
  done
done
echo "$rounds rounds on core $cpu in $((SECONDS - began)) s, each pair the two builds in turn (order alternating)"

python3 - "$runs" "$rounds" "$goal" "${scene_diff:+differs}" "${counts[@]}" <<'EOF'
import json, statistics, sys
from pathlib import Path

runs, rounds, goal, differs, counts = Path(sys.argv[1]), int(sys.argv[2]), float(sys.argv[3]), sys.argv[4], sys.argv[5:]

def fps(side, n, r):
    try:
        for b in json.loads((runs / f"{side}-{n}-{r}.json").read_text())["benchmarks"]:
            if b.get("run_type") == "iteration" and not b.get("error_occurred") and "engine_fps" in b:
                return b["engine_fps"]
    except (OSError, ValueError, KeyError):
        pass
    return None

print(f"{'sprites':>8} {'start engine_fps':>17} {'today engine_fps':>17}   today / start: min  median  max  (pairs)")
lines = []
for n in counts:
    pairs = [(fps("start", n, r), fps("today", n, r)) for r in range(1, rounds + 1)]
    pairs = [(a, b) for a, b in pairs if a and b]
    figure = f"BM_SpritePath/{n} engine_fps vs start"
    if not pairs:
        print(f"{n:>8}  no pair ran to the end")
        lines.append(f"{figure:<40} {'-':>16} >= {goal:17.2f}  MISSED (no pair measured)")
        continue
    ratios = [b / a for a, b in pairs]
    mid = statistics.median(ratios)
    print(f"{n:>8} {statistics.median(a for a, _ in pairs):17.0f} {statistics.median(b for _, b in pairs):17.0f}"
          f"   {min(ratios):19.2f} {mid:7.2f} {max(ratios):5.2f}  ({len(pairs)})")
    verdict = "not judged (the scenes differ)" if differs else ("met" if mid >= goal else "MISSED")
    lines.append(f"{figure:<40} {mid:16.2f} >= {goal:17.2f}  {verdict}")
print(f"\n{'figure':<40} {'measured':>16} {'goal':>20}")
print("\n".join(lines))
EOF
