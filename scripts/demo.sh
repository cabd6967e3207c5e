#!/usr/bin/env bash
# Installs the dependencies, builds the engine and runs the bundled demo game.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELMORA_TESTS=OFF
cmake --build build
exec ./build/velmora -game demo "$@"
