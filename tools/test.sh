#!/usr/bin/env bash
# Builds everything and runs every test: unit suites, scenario scripts and the
# level checker on the shipped levels, and the installed game in a real window on
# a private X display of its own. Needs no display.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)"
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
(cd build && ctest --output-on-failure -j"$(nproc)")
# The installed game in a real window (skips itself when Xvfb is missing).
bash tools/smoke.sh build
