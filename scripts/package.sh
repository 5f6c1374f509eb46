#!/usr/bin/env bash
# Installs what is missing, builds the editor without tests (optimised; the
# package strips the debugging information) and makes its
# Debian package: build/package/veredan_<version>-<revision>_<architecture>.deb.
#
# The package's maintainer is who builds it: Debian's DEBFULLNAME and DEBEMAIL
# when set, else the name and address git records for this checkout.
set -euo pipefail
cd "$(dirname "$0")/.."
name=${DEBFULLNAME:-$(git config user.name || true)}
email=${DEBEMAIL:-$(git config user.email || true)}
if [ -z "$name" ] || [ -z "$email" ]; then
  echo "Who maintains the package? Set DEBFULLNAME and DEBEMAIL (or git's user.name and user.email)." >&2
  exit 1
fi
bash scripts/setup.sh
cmake -S . -B build/package -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVEREDAN_BUILD_TESTS=OFF -DVEREDAN_BUILD_BENCH=OFF \
  "-DVEREDAN_PACKAGE_MAINTAINER=$name <$email>"
cmake --build build/package
rm -f build/package/veredan_*.deb
(cd build/package && cpack -G DEB)
ls build/package/veredan_*.deb
