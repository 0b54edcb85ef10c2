#!/usr/bin/env bash
# Installs what is needed, builds every library and test with AddressSanitizer
# and UndefinedBehaviorSanitizer, and runs the whole suite headless: a virtual
# X display for GL tests and SDL's dummy audio driver.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

build=build/asan
jobs=$(nproc)
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Debug -DGRISUM_SANITIZE=ON -DGRISUM_BENCH=OFF >/dev/null
cmake --build "$build" -j "$jobs"

export SDL_AUDIODRIVER=dummy
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

xvfb-run -a -s "-screen 0 1280x720x24" \
  ctest --test-dir "$build" --output-on-failure -j "$jobs"

bash scripts/fuzz.sh --short
