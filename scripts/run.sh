#!/usr/bin/env bash
# Installs what is missing, builds the editor (with the print templates it
# reads at run time) and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVEREDAN_BUILD_TESTS=OFF
cmake --build build/release --target veredan
exec build/release/src/app/veredan "$@"
