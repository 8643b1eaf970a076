#!/usr/bin/env bash
# Builds the browser version into build-web/: the page, operator-isle.{js,wasm}
# and the assets package. Needs Debian's emscripten (tools/setup.sh installs it).
# Serve it with tools/serve-web.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh
# Debian's emscripten finds its JavaScript optimiser's parser among Debian's
# node modules.
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"
# The assets (with the synthesised sounds) come from the desktop build's tools.
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)" --target oi_assets oi_sounds
emcmake cmake -S web -B build-web -DCMAKE_BUILD_TYPE=Release -DOI_ASSET_DIR="$PWD/build/assets" >/dev/null
cmake --build build-web -j"$(nproc)"
# What a player downloads, as it is and compressed.
files=(build-web/index.html build-web/page.js build-web/manifest.webmanifest build-web/icon.svg
       build-web/operator-isle.js build-web/operator-isle.wasm build-web/operator-isle.data)
raw=$(cat "${files[@]}" | wc -c)
packed=0
for f in "${files[@]}"; do packed=$((packed + $(gzip -9c "$f" | wc -c))); done
printf 'build-web: %s bytes to download, %s gzip-compressed\n' "$raw" "$packed"
