#!/usr/bin/env bash
# Serves the site tools/web.sh made (build-web/site/) on http://localhost:${PORT:-8080}/
# as a static host does: precompressed (brotli or gzip) by the browser's
# Accept-Encoding, hashed files cached for good.
set -euo pipefail
cd "$(dirname "$0")/.."
exec node tools/serve-web.mjs build-web/site "${PORT:-8080}"
