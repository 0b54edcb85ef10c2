#!/usr/bin/env bash
# Builds every libFuzzer target under fuzz/ with clang, AddressSanitizer and
# UndefinedBehaviorSanitizer, writes a seed corpus with the engine's own
# writers, and runs each target for a bounded time.
#   bash scripts/fuzz.sh --short      about 20 seconds per target (the test command)
#   bash scripts/fuzz.sh --seconds N  N seconds per target (a longer hunt)
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=20
case "${1:-}" in
  --short) seconds=20 ;;
  --seconds) seconds="${2:?--seconds needs a number}" ;;
  "") ;;
  *) echo "usage: $0 [--short | --seconds N]" >&2; exit 2 ;;
esac

if ! ls fuzz/fuzz_*.cpp >/dev/null 2>&1; then
  echo "No fuzz targets."
  exit 0
fi

build=build/fuzz
CC=clang CXX=clang++ cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DGRISUM_FUZZ=ON -DGRISUM_TESTS=OFF -DGRISUM_BENCH=OFF >/dev/null
cmake --build "$build" -j "$(nproc)"

work="$build/corpus"
rm -rf "$work"
mkdir -p "$work"
home="$(mktemp -d)"
trap 'rm -rf "$home"' EXIT
# The readers may touch the per-user folder: keep it out of the real home.
export XDG_DATA_HOME="$home" HOME="$home" TMPDIR="$home" SDL_AUDIODRIVER=dummy
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

"$build/fuzz/make_seeds" "$work"

failed=0
for target in "$build"/fuzz/fuzz_*; do
  name=$(basename "$target")
  corpus="$work/${name#fuzz_}"
  mkdir -p "$corpus"
  echo "== $name: ${seconds}s"
  if ! "$target" "$corpus" -max_total_time="$seconds" -rss_limit_mb=2048 \
       -timeout=10 -artifact_prefix="$build/$name-" -print_final_stats=1 2>"$build/$name.log"; then
    echo "$name FAILED; see $build/$name.log"
    tail -n 40 "$build/$name.log"
    failed=1
  else
    grep -E "stat::number_of_executed_units" "$build/$name.log" || true
  fi
done
exit $failed
