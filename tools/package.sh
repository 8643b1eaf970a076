#!/usr/bin/env bash
# Builds the Debian package (build-package/operator-isle_<version>_<arch>.deb) and
# checks it and its menu entry and metainfo with Debian's own checkers when they
# are installed (lintian, desktop-file-validate, appstreamcli).
#
#   bash tools/package.sh && sudo apt install ./build-package/operator-isle_*.deb
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh
cmake -S . -B build-package -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
      -DCMAKE_INSTALL_BINDIR=games >/dev/null
cmake --build build-package -j"$(nproc)" --target operator-isle oi_packaging
(cd build-package && cpack -G DEB)
deb=$(ls -t build-package/operator-isle_*.deb | head -n 1)
echo "package: $deb"
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate build-package/packaging/*.desktop && echo "desktop-file-validate: ok"
fi
if command -v appstreamcli >/dev/null; then
  appstreamcli validate --no-net build-package/packaging/*.metainfo.xml
fi
if command -v lintian >/dev/null; then
  lintian --fail-on error "$deb" && echo "lintian: no errors"
fi
