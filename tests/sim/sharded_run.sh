#!/usr/bin/env bash
# A simulation cut into shards that GNU parallel runs on local workers, then merged, makes byte for byte the report
# of one run: the table, table.txt, levels.csv, runs.csv and the chart. Shards that do not make a whole are one line.
# Usage: sharded_run.sh KELVO REPO_DIR
set -euo pipefail
kelvo="$1"
repo="$2"
command -v parallel >/dev/null || { echo "GNU parallel is needed: apt-get install parallel"; exit 77; }
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
trap 'cat "$work/log" >&2 2>/dev/null' ERR  # what a failing run said
wanted="$repo/tools/assets/levels/wanted.txt"
args=(--levels 1-3,57 --runs 7 --policy random,middle --seed 5)
failed=0

"$kelvo" sim "${args[@]}" --jobs 2 --wanted "$wanted" --out "$work/one" --chart "$work/one/chart.png" \
  >"$work/one.txt" 2>>"$work/log"
# Seven runs in three shards: two, two and three runs of every level and policy.
parallel --will-cite --halt now,fail=1 -j 3 "$kelvo" sim "${args[@]}" --jobs 1 --shard {}/3 --out "$work/shard{}" \
  ::: 1 2 3 2>>"$work/log"
"$kelvo" sim merge "$work/shard3" "$work/shard1" "$work/shard2" --wanted "$wanted" --out "$work/merged" \
  --chart "$work/merged/chart.png" >"$work/merged.txt"
for f in one.txt merged.txt; do [ -s "$work/$f" ] || { echo "$f is empty"; failed=1; }; done
cmp "$work/one.txt" "$work/merged.txt" || { echo "the merged table differs from one run's"; failed=1; }
for f in table.txt levels.csv runs.csv chart.png; do
  cmp "$work/one/$f" "$work/merged/$f" || { echo "merged $f differs from one run's"; failed=1; }
done

# A shard missing, or one of another simulation, is one line and status 1.
expect_refused() {  # WHAT EXPECTED-WORDS DIR...
  local what="$1" says="$2"
  shift 2
  local out status=0
  out="$("$kelvo" sim merge "$@" 2>&1 >/dev/null)" || status=$?
  [ "$status" -eq 1 ] || { echo "$what: status $status, not 1"; failed=1; }
  grep -qF -- "$says" <<<"$out" || { echo "$what: expected \"$says\" in: $out"; failed=1; }
  [ "$(wc -l <<<"$out")" -eq 1 ] || { echo "$what: more than one line: $out"; failed=1; }
}
expect_refused "a shard missing" "the shards given are not 1 to 3 of 3, each once" "$work/shard1" "$work/shard2"
expect_refused "a shard twice" "the shards given are not 1 to 3 of 3" "$work/shard1" "$work/shard1" "$work/shard2"
"$kelvo" sim "${args[@]}" --seed 6 --shard 2/3 --out "$work/other" 2>>"$work/log"
expect_refused "another simulation" "a shard of another simulation" "$work/shard1" "$work/other" "$work/shard3"
expect_refused "no shard" "not a shard header" "$work/one"
head -c 300 "$work/shard2/runs.csv" >"$work/cut.csv" && mv "$work/cut.csv" "$work/shard2/runs.csv"
expect_refused "a cut shard" "missing or not a run line" "$work/shard1" "$work/shard2" "$work/shard3"
exit $failed
