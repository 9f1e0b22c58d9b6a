#!/usr/bin/env bash
# The build's reading of the level table file: the real file reads, and each malformed copy stops the build with
# its line and fault. Usage: level_table_file.sh CMAKE REPO_DIR
set -u
cmake="$1"
repo="$2"
table="$repo/Classes/rules/LevelTable.txt"
script="$repo/Classes/rules/LevelTable.cmake"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failed=0

"$cmake" -DIN="$table" -DOUT="$work/ok.h" -P "$script" || { echo "the real table does not read"; failed=1; }
grep -q "{4500000, 7500000, 10500000},  // level 100" "$work/ok.h" || { echo "level 100 missing from the header"; failed=1; }

# name | sed expression applied to the real file | expected words of the error
while IFS='|' read -r name edit expect; do
  sed -e "$edit" "$table" > "$work/$name.txt"
  # CMake wraps its messages: compare with the line breaks folded into spaces.
  if out="$("$cmake" -DIN="$work/$name.txt" -DOUT="$work/$name.h" -P "$script" 2>&1)"; then
    echo "$name: the build accepted a malformed table"; failed=1; continue
  fi
  out="$(tr -s ' \n' '  ' <<<"$out")"
  grep -qF -- "$expect" <<<"$out" || { echo "$name: expected \"$expect\" in: $out"; failed=1; }
  [ ! -e "$work/$name.h" ] || { echo "$name: a header was written anyway"; failed=1; }
done <<'CASES'
not a number|s/^7        20 /7        twenty /|:13: a level's line is five whole numbers
four fields|s/^9        22     5000      10000     12000$/9 22 5000 10000/|:15: a level's line is five whole numbers
out of order|s/^3 /4 /|expected level 3 here, found level 4
missing level|/^50 /d|expected level 50 here, found level 51
extra level|$a 101 5 1 2 3|the game has 100 levels, this is a line too many
no moves|s/^1        6  /1        0  /|level 1 needs at least one move
falling stars|s/^2        12     600       1200 /2        12     600       500 /|star scores must be positive and rising
huge|s/^5        18 /5        18000000000 /|too large for the game
CASES
exit $failed
