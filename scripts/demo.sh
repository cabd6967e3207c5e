#!/usr/bin/env bash
# Installs the dependencies, builds the engine and runs the bundled demo game. Until the engine
# opens a window, the demo runs headless for five seconds of game time with a recorded click, and
# narrates itself on the console.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELMORA_TESTS=OFF
cmake --build build
exec ./build/velmora -game demo -headless -frames 300 -session demo/session.txt "$@"
