#!/usr/bin/env bash
# Installs the Debian packages the game needs, only those missing. Safe to re-run.
set -euo pipefail
pkgs=(cmake g++ pkg-config libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev
      nlohmann-json3-dev libvorbis-dev libgtest-dev libbenchmark-dev fonts-quicksand fonts-comfortaa
      xvfb desktop-file-utils appstream
      emscripten node-acorn terser chromium  # the browser build and its test
      fonttools python3-brotli)     # the browser's fonts, cut to the game's characters
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
# Node.js and npm from Debian unless the machine has them already.
command -v node >/dev/null || missing+=(nodejs)
command -v npm >/dev/null || missing+=(npm)
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  # Wait (up to 10 minutes) for another package manager that holds the lock rather
  # than failing at once.
  lock=(-o DPkg::Lock::Timeout=600)
  $sudo apt-get "${lock[@]}" update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get "${lock[@]}" install -y -qq "${missing[@]}"
fi
# The browser test's driver, from tests/web's lock file (it uses the system's
# Chromium and downloads no browser). npm's own cache is used when it holds the
# package; without it and without a network the browser test is skipped, not failed.
cd "$(dirname "$0")/../tests/web"
if [ ! -d node_modules/playwright-core ] || [ package-lock.json -nt node_modules/.package-lock.json ]; then
  npm ci --prefer-offline --no-audit --no-fund --loglevel=error ||
    echo "the browser test's driver could not be installed: the browser test will be skipped"
fi
