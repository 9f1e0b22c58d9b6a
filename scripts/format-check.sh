#!/usr/bin/env bash
# Lists every C++ file that clang-format (with the root .clang-format) would change, and fails if there is one.
# Usage: scripts/format-check.sh [--fix]   --fix rewrites those files in place instead
set -euo pipefail
cd "$(dirname "$0")/.."
command -v clang-format >/dev/null || { echo "clang-format is not installed (scripts/deps.sh installs it)" >&2; exit 1; }
mapfile -t files < <(git ls-files -- '*.cpp' '*.h')
if [ "${1:-}" = "--fix" ]; then
  clang-format -i "${files[@]}"
  exit 0
fi
changed=()
for f in "${files[@]}"; do
  clang-format --dry-run --Werror "$f" >/dev/null 2>&1 || changed+=("$f")
done
if [ ${#changed[@]} -gt 0 ]; then
  printf '%s\n' "${changed[@]}" >&2
  echo "${#changed[@]} of ${#files[@]} C++ files are not laid out as .clang-format says: run scripts/format-check.sh --fix" >&2
  exit 1
fi
echo "all ${#files[@]} C++ files are laid out as .clang-format says"
