#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the game need (as root), or says the one line to run.
# Usage: scripts/deps.sh [--play]          the build's packages (and the CJK fonts for playing)
#        scripts/deps.sh --fuzz            the build's packages and clang with libFuzzer (scripts/fuzz.sh)
#        scripts/deps.sh --packages P...   just the named packages (the asset generators use this)
set -euo pipefail

packages=(
  build-essential cmake pkg-config time
  libgtest-dev libgmock-dev nlohmann-json3-dev libbenchmark-dev valgrind
  libsdl2-dev libsdl2-image-dev libsdl2-mixer-dev libsdl2-ttf-dev
  libsqlite3-dev libpugixml-dev zlib1g-dev libzstd-dev libfontconfig-dev libpng-dev libjpeg-dev
  libplplot-dev plplot-driver-cairo
  openjdk-17-jdk-headless
  desktop-file-utils appstream lintian file clang-format python3 parallel
  fonts-liberation2
)
if [ "${1:-}" = "--play" ]; then
  packages+=(fonts-noto-cjk)
elif [ "${1:-}" = "--fuzz" ]; then
  packages+=(clang libclang-rt-14-dev)
elif [ "${1:-}" = "--packages" ]; then
  shift
  packages=("$@")
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -eq 0 ]; then
  echo "installing: ${missing[*]}" >&2
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq >/dev/null
  apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
else
  echo "missing packages; run this once, then try again:" >&2
  echo "  sudo apt-get install -y ${missing[*]}" >&2
  exit 1
fi
