#!/usr/bin/env bash
# The browser build's start-up figures (Lighthouse mobile, and a throttled start
# over CDP) on the site tools/web.sh made: see tools/web_speed.mjs.
set -euo pipefail
cd "$(dirname "$0")/.."
exec node tools/web_speed.mjs "$@"
