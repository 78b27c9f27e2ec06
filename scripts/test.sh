#!/usr/bin/env bash
# Installs what is needed, builds, and runs every test; then a short run of each fuzz target.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh test

cmake --preset debug
cmake --build --preset debug -j"$(nproc)"
ctest --preset debug

# libFuzzer targets with AddressSanitizer and UndefinedBehaviorSanitizer: a short run each.
cmake --preset fuzz > /dev/null
cmake --build --preset fuzz -j"$(nproc)"
for target in build/fuzz/bin/fuzz_*; do
  [ -x "$target" ] || continue
  corpus="$(mktemp -d)"
  echo "fuzzing $(basename "$target") for ${FUZZ_SECONDS:-20} s"
  "$target" -max_total_time="${FUZZ_SECONDS:-20}" -print_final_stats=0 "$corpus" 2>&1 | tail -n 3
  rm -rf "$corpus"
done
