#!/usr/bin/env bash
# Regenerates docs/screenshots/ by running every tools/screenshots/*.txt script
# headless from the repository's top folder (their screenshot paths are relative
# to it), at the game's default 540 x 960. The scripts of the screens whose look
# depends on the screen's shape run again on a tall phone (1080 x 2340, into
# docs/screenshots/1080x2340/) and the level and the menu in a landscape desktop
# window (1920 x 1080, into docs/screenshots/1920x1080/). Extra arguments go to
# the game at the default size, e.g. --width 720 --height 1280.
set -euo pipefail
cd "$(dirname "$0")/.."
root="$PWD"
build="${BUILD_DIR:-build}"
if [ ! -x "$build/operator-isle" ]; then
  bash tools/setup.sh
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build "$build" -j"$(nproc)" --target operator-isle
fi
game="$(cd "$build" && pwd)/operator-isle"
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy LC_ALL=C
mkdir -p docs/screenshots
status=0
for script in tools/screenshots/*.txt; do
  echo "== $script"
  "$game" --headless --seed 1 "$@" --script "$script" || status=1
done

# Another shape: each script runs in a scratch folder of its own, so that its
# docs/screenshots/NAME.png lands there, and the pictures move to their folder.
shape() {
  local width=$1 height=$2
  shift 2
  local out="docs/screenshots/${width}x${height}"
  local scratch
  scratch="$(mktemp -d)"
  rm -rf "$out"
  mkdir -p "$out" "$scratch/docs/screenshots"
  for name in "$@"; do
    echo "== tools/screenshots/$name.txt at $width x $height"
    (cd "$scratch" && "$game" --headless --seed 1 --width "$width" --height "$height" \
      --script "$root/tools/screenshots/$name.txt") || status=1
  done
  mv "$scratch"/docs/screenshots/*.png "$out"/
  rm -rf "$scratch"
}
shape 1080 2340 levels windows victory narration coin_flight hint clouds menu tutorial daily
shape 1920 1080 levels menu
exit $status
