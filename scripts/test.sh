#!/usr/bin/env bash
# Installs what is needed, builds, and runs every test, then every test again with the
# sanitizers; then a short run of each fuzz target.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh test

cmake --preset debug
cmake --build --preset debug -j"$(nproc)"
ctest --preset debug

# The whole suite again, built with AddressSanitizer and UndefinedBehaviorSanitizer.
# The test preset points LeakSanitizer at cmake/lsan.supp (leaks inside system
# libraries only: a leak in our code fails its test).
cmake --preset asan
cmake --build --preset asan -j"$(nproc)"
ctest --preset asan

# libFuzzer targets with AddressSanitizer and UndefinedBehaviorSanitizer: a short run each.
cmake --preset fuzz > /dev/null
cmake --build --preset fuzz -j"$(nproc)"
for target in build/fuzz/bin/fuzz_*; do
  [ -x "$target" ] || continue
  name="$(basename "$target")"
  corpus="$(mktemp -d)"
  seeds=()
  [ -d "fuzz/corpus/${name#fuzz_}" ] && seeds=("fuzz/corpus/${name#fuzz_}")
  echo "fuzzing $name for ${FUZZ_SECONDS:-20} s"
  "$target" -max_total_time="${FUZZ_SECONDS:-20}" -max_len=4096 "$corpus" "${seeds[@]}" \
    > "$corpus.log" 2>&1 || { tail -n 40 "$corpus.log"; exit 1; }
  tail -n 2 "$corpus.log"
  rm -rf "$corpus" "$corpus.log"
done
