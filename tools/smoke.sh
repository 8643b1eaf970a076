#!/usr/bin/env bash
# The installed game in a real window: installs the build into a staging folder
# (DESTDIR), starts a private X display, plays tests/smoke/installed_game.txt in a
# real SDL window from a working directory far from the build, and compares the
# window's last frame with the offscreen frame of the same moment.
#
#   bash tools/smoke.sh [BUILD_DIR]      (default: build)
#
# Skips (exit 0, with a line saying so) when Xvfb is not installed.
set -euo pipefail
cd "$(dirname "$0")/.."
src=$(pwd)
build=$(cd "${1:-build}" && pwd)
if ! command -v Xvfb >/dev/null; then
  echo "smoke: skipped, Xvfb is not installed (tools/setup.sh installs it)"
  exit 0
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/operator-isle-smoke-XXXXXX")
xpid=""
cleanup() {
  [ -n "$xpid" ] && kill "$xpid" 2>/dev/null && wait "$xpid" 2>/dev/null
  if [ -n "${SMOKE_KEEP:-}" ]; then echo "smoke: kept $work"; else rm -rf "$work"; fi
}
trap cleanup EXIT

# /usr/local, as a player's own install would be: its font links then point at
# the Debian packages' files by absolute path, which a staging folder keeps.
DESTDIR="$work/root" cmake --install "$build" --prefix /usr/local >/dev/null
game="$work/root/usr/local/bin/operator-isle"
[ -x "$game" ] || { echo "smoke: the install made no $game"; exit 1; }

# A display of our own: Xvfb picks a free number and writes it to fd 3.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xpid=$!
for _ in $(seq 100); do
  [ -s "$work/display" ] && break
  sleep 0.1
done
[ -s "$work/display" ] || { echo "smoke: Xvfb did not start"; cat "$work/xvfb.log"; exit 1; }
display=":$(head -n 1 "$work/display")"

script="$src/tests/smoke/installed_game.txt"
mkdir -p "$work/window" "$work/headless"
# The game finds its assets from its own place (../share/operator-isle), in any
# working directory; the fonts are links to the Debian packages' files.
(cd "$work/window" && env -u OI_ASSET_DIR DISPLAY="$display" SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy \
   "$game" --seed 1 --script "$script" >"$work/window.log" 2>&1) ||
  { echo "smoke: the windowed run failed:"; cat "$work/window.log"; exit 1; }
(cd "$work/headless" && env -u OI_ASSET_DIR SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
   "$game" --headless --seed 1 --script "$script" >"$work/headless.log" 2>&1) ||
  { echo "smoke: the headless run failed:"; cat "$work/headless.log"; exit 1; }

# Every picture and font must have been found (the renderer logs what it misses).
if grep -i "missing" "$work/window.log" "$work/headless.log"; then
  echo "smoke: the installed game misses some of its files"
  exit 1
fi
# The window draws into its own surface with the offscreen frame's loops; only
# its labels are blended by SDL into the surface's other channel order, a level
# or two off: a block tolerance of 4 leaves those, and fails on any picture or
# label drawn wrong, stale or missing.
"$build/imgdiff" "$work/window/smoke.png" "$work/headless/smoke.png" 4 0.0005
echo "smoke: the installed game won a level in a real window on display $display"
