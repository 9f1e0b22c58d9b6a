#!/usr/bin/env bash
# The game in a browser: installs what it needs from Debian's packages, builds the libraries for WebAssembly once
# (web/build-deps.sh, cached by their versions), builds the page with the web preset into build/web/page, then
#   scripts/web.sh [PORT]          serves it on 127.0.0.1:PORT (default 8080) until stopped
#   scripts/web.sh --build         only builds it
#   scripts/web.sh --test          runs the browser test (web/test/page.test.mjs; KELVO_WEB_KILLS crashes, 20)
#   scripts/web.sh --kill [N] [S]  crashes the page N times (default 100) while it buys, seed S
#   scripts/web.sh --bench         measures the page against its goals (load times, download, frame rate)
set -euo pipefail
cd "$(dirname "$0")/.."
mode=serve
case "${1:-}" in
  --build | --test | --kill | --bench) mode=${1#--}; shift ;;
esac

scripts/deps.sh --packages build-essential cmake emscripten nodejs chromium dpkg-dev tcl python3 \
  python3-fonttools fonts-liberation2 openjdk-17-jdk-headless
if ! command -v npm >/dev/null; then scripts/deps.sh --packages npm; fi
export NODE_PATH=/usr/share/nodejs  # emscripten's tools find Debian's acorn there

KELVO_WEB_DEPS=$(web/build-deps.sh | tail -1)
export KELVO_WEB_DEPS
# A build folder configured against another prefix (the libraries rebuilt with other flags or versions) keeps the
# old libraries' paths in its cache: configure it afresh then.
configured=$(sed -n 's/^KELVO_WEB_DEPS:[A-Z]*=//p' build/web/CMakeCache.txt 2>/dev/null || true)
if [ -n "$configured" ] && [ "$configured" != "$KELVO_WEB_DEPS" ]; then
  echo "web: the libraries' prefix changed, configuring build/web afresh"
  rm -rf build/web/CMakeCache.txt build/web/CMakeFiles
fi
cmake --preset web >/dev/null
cmake --build --preset web -j "${KELVO_WEB_JOBS:-4}"

if [ "$mode" != build ] && [ "$mode" != serve ]; then
  # The browser tooling, exactly as locked (package-lock.json), into web/test/node_modules.
  if ! cmp -s web/test/package-lock.json web/test/node_modules/.kelvo-installed-lock 2>/dev/null; then
    (cd web/test && npm ci --no-audit --no-fund --loglevel=error && cp package-lock.json node_modules/.kelvo-installed-lock)
  fi
fi
case "$mode" in
  build) echo "web: the page is in build/web/page" ;;
  serve) exec node web/test/serve.mjs build/web/page "${1:-8080}" ;;
  test) cd web/test && exec node --test --test-reporter=tap page.test.mjs ;;
  kill) cd web/test && exec node kill.mjs "${1:-100}" ${2:+"$2"} ;;
  bench) cd web/test && exec node bench.mjs ;;
esac
