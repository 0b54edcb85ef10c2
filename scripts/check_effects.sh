#!/bin/bash
# Checks effect files through the engine's own effect compiler: every effect
# compiles and links without an error box, every uniform a pass state file
# lists is active after linking with a fitting type, every attribute semantic
# is recognised.
#
#   bash scripts/check_effects.sh            # the engine's own content folder
#   bash scripts/check_effects.sh FOLDER     # effect files of another folder
#
# BUILD_DIR (default build/dev) names the build folder used.
set -euo pipefail
cd "$(dirname "$0")/.."
build="${BUILD_DIR:-build/dev}"
folder=""
if [ $# -ge 1 ]; then
    folder="$(cd "$1" && pwd)"
fi
[ -f "$build/CMakeCache.txt" ] || cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Debug -DGRISUM_BENCH=OFF >/dev/null
cmake --build "$build" --target test_render -j4 >/dev/null
GRISUM_EFFECT_DIR="$folder" xvfb-run -a -s "-screen 0 1280x720x24" \
    "$build/tests/test_render" --gtest_filter='EngineEffects.*'
