#!/usr/bin/env bash
# Builds the browser version into build-web/ (the page, operator-isle.{js,wasm}
# and the assets packages) and from it the site to deploy, build-web/site/: only
# what is served, hashed names, precompressed copies (tools/web_site.mjs). Needs
# Debian's emscripten (tools/setup.sh installs it). Serve it with tools/serve-web.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh
# Debian's emscripten finds its JavaScript optimiser's parser among Debian's
# node modules.
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"
# The assets (with the synthesised sounds) come from the desktop build's tools.
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)" --target oi_assets oi_sounds oi_web_icons
emcmake cmake -S web -B build-web -DCMAKE_BUILD_TYPE=Release -DOI_ASSET_DIR="$PWD/build/assets" >/dev/null
cmake --build build-web -j"$(nproc)"
# The icons, drawn from the game's own by tools/iconrender.
for f in build/web-icons/icon-*.png; do cp "$f" build-web/; done
cp build/web-icons/apple-touch-icon-180.png build-web/apple-touch-icon.png
node tools/web_site.mjs build-web build-web/site
