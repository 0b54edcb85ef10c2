#!/usr/bin/env bash
# Installs what is needed, builds the game in release form and runs it.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

build=build/release
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DGRISUM_TESTS=OFF -DGRISUM_BENCH=OFF >/dev/null
cmake --build "$build" -j "$(nproc)" --target grisum

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "grisum needs a display: neither DISPLAY nor WAYLAND_DISPLAY is set." >&2
  exit 1
fi
exec "$build/grisum" "$@"
