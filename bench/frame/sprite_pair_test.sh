#!/bin/sh
# Two sides of the sprite pair from one build take turns to the end, each printing one time a frame, and a bad
# command line is refused: the test command runs it (under the sanitizers too), so a side that hangs, fails or
# prints what scripts/sprite-pair.sh cannot read is caught without timing anything.
# Usage: sprite_pair_test.sh SPRITE_PAIR_SIDE
set -eu
side=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
mkfifo "$dir/a" "$dir/b"
"$side" 50 5 "$dir/a" "$dir/b" first >"$dir/first" &
first=$!
"$side" 50 5 "$dir/b" "$dir/a" second >"$dir/second"
wait "$first"
for f in first second; do
  if [ "$(wc -w <"$dir/$f")" -ne 5 ]; then
    echo "the $f side printed '$(cat "$dir/$f")', not five frame times"
    exit 1
  fi
done
for args in "50 0 $dir/a $dir/b first" "50 5 $dir/a $dir/b third" "x 5 $dir/a $dir/b first" "50 5 $dir/none $dir/b first"; do
  status=0
  # shellcheck disable=SC2086 # the arguments are split on purpose
  "$side" $args 2>/dev/null || status=$?
  if [ "$status" -ne 2 ]; then
    echo "sprite_pair_side $args: status $status, not 2"
    exit 1
  fi
done
