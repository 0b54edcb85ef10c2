#!/usr/bin/env bash
# Builds every libFuzzer target under fuzz/ with clang, AddressSanitizer and
# UndefinedBehaviorSanitizer, writes a seed corpus with the engine's own
# writers and the image fixture script, and runs each target for a bounded time.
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

build=build/fuzz
CC=clang CXX=clang++ cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DGRISUM_FUZZ=ON -DGRISUM_TESTS=OFF -DGRISUM_BENCH=OFF >/dev/null
cmake --build "$build" -j "$(nproc)" --target fuzz_all

work="$build/corpus"
rm -rf "$work"
mkdir -p "$work"
# In memory where possible: the readers that save (atomic writes sync to disk)
# otherwise spend most of their time waiting for the disk.
home="$(mktemp -d -p /dev/shm 2>/dev/null || mktemp -d)"
trap 'rm -rf "$home"' EXIT
# The readers may touch the per-user folder: keep it out of the real home.
export XDG_DATA_HOME="$home" HOME="$home" TMPDIR="$home" SDL_AUDIODRIVER=dummy
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

"$build/fuzz/make_seeds" "$work"
# Picture files laid out apart from the engine's writers, damaged ones too.
python3 tests/fixtures/make_image_fixtures.py --corpus "$work"

# One target per core at a time; each writes its own log.
run_target() {
  local target=$1 name
  name=$(basename "$target")
  mkdir -p "$work/${name#fuzz_}"
  "$target" "$work/${name#fuzz_}" -max_total_time="$seconds" -rss_limit_mb=2048 \
    -timeout=10 -artifact_prefix="$build/$name-" -print_final_stats=1 >"$build/$name.log" 2>&1
}

targets=("$build"/fuzz/fuzz_*)
pids=()
for target in "${targets[@]}"; do
  [ -x "$target" ] || continue
  while [ "$(jobs -rp | wc -l)" -ge "$(nproc)" ]; do
    wait -n || true
  done
  run_target "$target" &
  pids+=("$!:$(basename "$target")")
done

failed=0
for entry in "${pids[@]}"; do
  pid=${entry%%:*} name=${entry#*:}
  if wait "$pid"; then
    echo "$name: $(grep -oE 'number_of_executed_units: [0-9]+' "$build/$name.log" | grep -oE '[0-9]+') runs in ${seconds}s, no failure"
  else
    echo "$name FAILED; its log follows ($build/$name.log)"
    tail -n 60 "$build/$name.log"
    failed=1
  fi
done
exit $failed
