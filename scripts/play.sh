#!/usr/bin/env bash
# Installs what is needed, builds the game in release form and runs it.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

build=build/release
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DGRISUM_TESTS=OFF -DGRISUM_BENCH=OFF >/dev/null
cmake --build "$build" -j "$(nproc)"

if [ -x "$build/grisum" ]; then
  exec "$build/grisum"
fi
echo "The engine libraries are built; the game executable does not exist yet."
echo "To see what is there working, run the tests: bash scripts/test.sh"
