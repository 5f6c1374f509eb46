#!/usr/bin/env bash
# Installs what is missing, builds the editor without tests (optimised; the
# package strips the debugging information) and makes its
# Debian package: build/package/veredan_<version>_<architecture>.deb.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build/package -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVEREDAN_BUILD_TESTS=OFF -DVEREDAN_BUILD_BENCH=OFF
cmake --build build/package
(cd build/package && cpack -G DEB)
ls build/package/veredan_*.deb
