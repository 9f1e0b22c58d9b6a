#!/usr/bin/env bash
# Remakes the balance report in docs/balance/ (the table, the per-level CSV, the chart and the stuck boards' replay
# scripts) by letting the simulator's bots play every level; with --check, makes it afresh in a scratch folder and
# says whether the committed report is what the command makes now.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
cmake -S . -B build/play -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
cmake --build build/play -j 4 --target kelvo >/dev/null

report=docs/balance
make_report() {  # DIR
  rm -rf "$1/stuck" "$1/lookahead/stuck"  # a stuck board mended since leaves no stale script
  # The player models against the wanted curve, then the plain bots and the oracle (which sees the refills to
  # come: an upper bound, not a player); six threads, as the machine is shared.
  build/play/app/kelvo sim --levels 1-100 --runs 1000 --policy weak,middle,strong,greedy,oracle,hint,random \
    --seed 1 --jobs 6 --wanted tools/assets/levels/wanted.txt --out "$1" --chart "$1/chart.png" >/dev/null
  build/play/app/kelvo sim --levels 1-100 --runs 100 --policy lookahead --seed 1 --jobs 6 \
    --wanted tools/assets/levels/wanted.txt --out "$1/lookahead" --chart "$1/lookahead/chart.png" >/dev/null
  rm -f "$1/runs.csv" "$1/lookahead/runs.csv"  # one line a run: too big to keep, remade by the same command
}

if [ "${1:-}" = "--check" ]; then
  scratch=$(mktemp -d)
  trap 'rm -rf "$scratch"' EXIT
  make_report "$scratch"
  if diff -r -x README.md -x .gitignore "$report" "$scratch" >/dev/null; then
    echo "balance report: docs/balance matches what the simulator makes"
  else
    diff -r -x README.md -x .gitignore "$report" "$scratch" | head -20
    echo "balance report: docs/balance differs from what the simulator makes; run scripts/balance.sh" >&2
    exit 1
  fi
else
  mkdir -p "$report"
  make_report "$report"
  echo "balance report written to $report"
fi
