#!/usr/bin/env bash
# Installs what is missing, builds the editor without tests (optimised; the
# package strips the debugging information) and makes its
# Debian package: build/package/veredan_<version>-<revision>_<architecture>.deb.
#
# The package's maintainer is who builds it: Debian's DEBFULLNAME and DEBEMAIL
# when set, else the name and address git records for this checkout (see
# cmake/packaging.cmake).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build/package -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVEREDAN_BUILD_TESTS=OFF -DVEREDAN_BUILD_BENCH=OFF
cmake --build build/package
rm -f build/package/veredan_*.deb
(cd build/package && cpack -G DEB)
ls build/package/veredan_*.deb
