#!/usr/bin/env bash
# Installs the dependencies, checks the formatting, builds everything with -Werror,
# AddressSanitizer and UndefinedBehaviorSanitizer, and runs every unit and end-to-end test (the
# layering check among them), then compiles everything once more with clang.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
bash scripts/check-format.sh
build=${VELMORA_TEST_BUILD:-build-test}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DVELMORA_WERROR=ON -DVELMORA_SANITIZE=ON -DVELMORA_TESTS=ON -DVELMORA_BENCH=ON
cmake --build "$build"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ctest --test-dir "$build" --output-on-failure -j "$(nproc)"

# The same sources compiled by clang with -Werror: its warnings differ from g++'s. Everything
# is built (engine, tools, tests, benchmarks); the tests ran above.
clang_build=${VELMORA_CLANG_BUILD:-build-clang}
CC=clang CXX=clang++ cmake -S . -B "$clang_build" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DVELMORA_WERROR=ON -DVELMORA_TESTS=ON -DVELMORA_BENCH=ON
cmake --build "$clang_build"
