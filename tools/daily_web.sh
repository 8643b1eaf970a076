#!/usr/bin/env bash
# The day's boards are the same on the desktop and in the browser, byte for byte:
# daily_boards built natively and with emscripten (web/CMakeLists.txt) prints the
# boards of FROM..TO (3,650 dates by default) in the levels file's form; the
# browser's build runs under node and, when Chromium and the browser test's driver
# are there, in a page of headless Chromium. Any difference fails. Skips (exit 0)
# when emscripten or node is missing.
#
#   tools/daily_web.sh [FROM TO]
set -euo pipefail
cd "$(dirname "$0")/.."
from="${1:-2027-01-01}"
to="${2:-2036-12-28}"
if ! command -v emcc >/dev/null || ! command -v node >/dev/null; then
  echo "daily boards browser test skipped: emscripten or node missing"
  exit 0
fi
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)" --target daily_boards oi_assets >/dev/null
if [ ! -f build-web/CMakeCache.txt ]; then
  emcmake cmake -S web -B build-web -DCMAKE_BUILD_TYPE=Release -DOI_ASSET_DIR="$PWD/build/assets" >/dev/null
fi
cmake --build build-web -j"$(nproc)" --target daily_boards >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
build/daily_boards "$from" "$to" >"$work/desktop.txt"
node build-web/daily_boards.js "$from" "$to" >"$work/node.txt"
if ! cmp -s "$work/desktop.txt" "$work/node.txt"; then
  echo "daily boards differ between the desktop and the browser build under node:" >&2
  diff "$work/desktop.txt" "$work/node.txt" | head -10 >&2
  exit 1
fi
echo "daily boards: the browser build under node and the desktop agree on $(wc -l <"$work/desktop.txt") dates, byte for byte"
if { command -v chromium || command -v chromium-browser; } >/dev/null && [ -d tests/web/node_modules/playwright-core ]; then
  node tests/web/daily.mjs --compare "$work/desktop.txt" --from "$from" --to "$to"
else
  echo "daily boards in Chromium skipped: chromium or tests/web/node_modules missing"
fi
