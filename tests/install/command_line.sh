#!/usr/bin/env bash
# Where `kelvo script` keeps its saves ($XDG_DATA_HOME/kelvo, else ~/.local/share/kelvo, else a clear error, never a
# shared folder), `kelvo --version`, and a missing path named to any subcommand: one line, status 2.
# Usage: command_line.sh KELVO
set -u
kelvo="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failed=0
play() { printf 'quit\n' | env -i PATH="$PATH" "$@" "$kelvo" script >/dev/null 2>"$work/err"; }

play XDG_DATA_HOME="$work/xdg" HOME="$work/home" || { echo "a run with XDG_DATA_HOME failed"; failed=1; }
[ -f "$work/xdg/kelvo/settings.db" ] || { echo "no save in \$XDG_DATA_HOME/kelvo"; failed=1; }
play XDG_DATA_HOME=relative HOME="$work/home" || { echo "a run with a relative XDG_DATA_HOME failed"; failed=1; }
[ -f "$work/home/.local/share/kelvo/settings.db" ] || { echo "a relative XDG_DATA_HOME was not ignored"; failed=1; }
for env in "" "XDG_DATA_HOME=relative"; do
  # shellcheck disable=SC2086
  play $env; status=$?
  if [ "$status" != 2 ] || ! grep -q "no folder for saves" "$work/err" || [ "$(wc -l <"$work/err")" != 1 ]; then
    echo "without HOME ($env): status $status, said: $(cat "$work/err")"; failed=1
  fi
done
"$kelvo" --version | grep -qE '^kelvo [0-9]+\.[0-9]+\.[0-9]+$' || { echo "kelvo --version: $("$kelvo" --version)"; failed=1; }

while IFS='|' read -r args said; do
  # shellcheck disable=SC2086
  env HOME="$work/home" "$kelvo" $args </dev/null >"$work/out" 2>"$work/err"; status=$?
  if [ "$status" != 2 ] || [ "$(cat "$work/err")" != "$said" ] || [ -s "$work/out" ]; then
    echo "kelvo $args: status $status, said: $(cat "$work/err") (expected: $said)"; failed=1
  fi
done <<CASES
script $work/none.script|kelvo script: $work/none.script: no such file
script $work|kelvo script: $work: is a folder, not a file
script --assets $work/none|kelvo script: --assets $work/none: no such folder
play --assets $work/none|kelvo play: --assets $work/none: no such folder
levels check $work/none|kelvo levels check: $work/none: no such file or folder
levels show 5 $work/none|kelvo levels show: $work/none: no such folder
CASES
exit $failed
