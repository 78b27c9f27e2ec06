#!/usr/bin/env bash
# Builds the Debian package of the programs: build/release/package/velmar-vudad_<version>_<arch>.deb
# Install it with: sudo apt install ./build/release/package/velmar-vudad_*.deb
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh package
cmake --preset release -DVUDAD_TESTS=OFF -DVUDAD_BENCH=OFF > /dev/null
cmake --build --preset release -j"$(nproc)"
rm -rf build/release/package
cpack --config build/release/CPackConfig.cmake -B build/release/package > /dev/null
ls build/release/package/velmar-vudad_*.deb
