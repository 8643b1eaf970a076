#!/usr/bin/env bash
# Regenerates docs/screenshots/ by running every tools/screenshots/*.txt script
# headless from the repository's top folder (their screenshot paths are relative
# to it). Extra arguments go to the game, e.g. --width 720 --height 1280.
set -euo pipefail
cd "$(dirname "$0")/.."
build="${BUILD_DIR:-build}"
if [ ! -x "$build/operator-isle" ]; then
  bash tools/setup.sh
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build "$build" -j"$(nproc)" --target operator-isle
fi
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy LC_ALL=C
mkdir -p docs/screenshots
status=0
for script in tools/screenshots/*.txt; do
  echo "== $script"
  "$build/operator-isle" --headless --seed 1 "$@" --script "$script" || status=1
done
exit $status
