#!/usr/bin/env bash
# How long making the day's board takes, where players are: on the desktop
# (daily_boards --time over FROM..TO, 3,650 dates by default) and in headless
# Chromium with the CPU slowed four times (tests/web/daily.mjs --bench: the first
# board of a fresh page for each weekday and the slowest days, and the whole range
# in one page), in
# ROUNDS interleaved rounds (3), then the medians. The machine is shared: the
# desktop rows of the same rounds are the floor the browser's are read against.
#
#   tools/daily_bench.sh [FROM TO]
#   ROUNDS=5 tools/daily_bench.sh
set -euo pipefail
cd "$(dirname "$0")/.."
from="${1:-2027-01-01}"
to="${2:-2036-12-28}"
rounds="${ROUNDS:-3}"
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)" --target daily_boards >/dev/null
browser=yes
if ! command -v emcc >/dev/null || ! { command -v chromium || command -v chromium-browser; } >/dev/null ||
  [ ! -d tests/web/node_modules/playwright-core ]; then
  echo "browser rows skipped: emscripten, chromium or tests/web/node_modules missing"
  browser=no
fi
if [ "$browser" = yes ]; then
  export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"
  cmake --build build -j"$(nproc)" --target oi_assets >/dev/null
  if [ ! -f build-web/CMakeCache.txt ]; then
    emcmake cmake -S web -B build-web -DCMAKE_BUILD_TYPE=Release -DOI_ASSET_DIR="$PWD/build/assets" >/dev/null
  fi
  cmake --build build-web -j"$(nproc)" --target daily_boards >/dev/null
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for r in $(seq 1 "$rounds"); do
  echo "daily bench: round $r of $rounds" >&2
  build/daily_boards --time "$from" "$to" >>"$work/desktop.txt"
  if [ "$browser" = yes ]; then
    node tests/web/daily.mjs --bench --rounds 1 --from "$from" --to "$to" --json "$work/browser-$r.json" >/dev/null
  fi
done
node - "$work" "$rounds" "$browser" <<'JS'
const fs = require('fs');
const [work, rounds, browser] = process.argv.slice(2);
const median = (a) => { const s = [...a].sort((x, y) => x - y); return s[Math.floor((s.length - 1) / 2)]; };
const ms = (v) => `${v.toFixed(3)} ms`;
// The page's clock counts in steps of 0.1 ms.
const pageMs = (v) => (v < 0.1 ? 'under 0.1 ms' : `${v.toFixed(1)} ms`);
const desk = fs.readFileSync(`${work}/desktop.txt`, 'utf8').trim().split('\n').map((l) => {
  const f = (k) => Number(new RegExp(`${k} ([\\d.]+) ms`).exec(l)[1]);
  return {median: f('median'), p99: f('p99'), worst: f('worst'), first: f('first'), later: f('worst-after-first')};
});
console.log(`| one day's board (median of ${rounds} rounds) | time |`);
console.log('|---|---:|');
console.log(`| desktop: median board | ${ms(median(desk.map((d) => d.median)))} |`);
console.log(`| desktop: p99 board | ${ms(median(desk.map((d) => d.p99)))} |`);
console.log(`| desktop: slowest board | ${ms(median(desk.map((d) => d.worst)))} |`);
if (browser === 'yes') {
  const web = [];
  for (let r = 1; r <= Number(rounds); r++) web.push(JSON.parse(fs.readFileSync(`${work}/browser-${r}.json`, 'utf8'))[0]);
  console.log(`| Chromium 4x: first board of a fresh browser, slowest day | ${pageMs(median(web.map((w) => Math.max(...w.cold))))} |`);
  console.log(`| Chromium 4x: first board of a fresh browser, fastest day | ${pageMs(median(web.map((w) => Math.min(...w.cold))))} |`);
  console.log(`| Chromium 4x: median board | ${pageMs(median(web.map((w) => w.range.median)))} |`);
  console.log(`| Chromium 4x: p99 board | ${pageMs(median(web.map((w) => w.range.p99)))} |`);
  console.log(`| Chromium 4x: slowest board after the page's first | ${pageMs(median(web.map((w) => w.range.later)))} |`);
}
JS
