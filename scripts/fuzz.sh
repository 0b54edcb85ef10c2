#!/usr/bin/env bash
# Builds every libFuzzer target under fuzz/ with clang, AddressSanitizer and
# UndefinedBehaviorSanitizer, writes a seed corpus with the engine's own
# writers and the image fixture script, and runs each target for a bounded time.
#   bash scripts/fuzz.sh --short      the test command's short run: 20 seconds per
#                                     target on 8 cores, fewer on fewer cores (5 at least)
#   bash scripts/fuzz.sh --seconds N  N seconds per target (a longer hunt)
#   ... --built DIR                   runs the targets a build in DIR (configured with
#                                     GRISUM_FUZZ=ON) already made, instead of building
#                                     its own optimised build in build/fuzz
set -euo pipefail
cd "$(dirname "$0")/.."

# The short run keeps about the same wall time on any machine: the targets
# run one per core, so each gets a share of 20 s for each of 8 cores.
short_seconds=$(( $(nproc) * 20 / 8 ))
if [ "$short_seconds" -lt 5 ]; then short_seconds=5; fi
if [ "$short_seconds" -gt 20 ]; then short_seconds=20; fi

seconds=20
built=
while [ $# -gt 0 ]; do
  case "$1" in
    --short) seconds=$short_seconds; shift ;;
    --seconds) seconds="${2:?--seconds needs a number}"; shift 2 ;;
    --built) built="${2:?--built needs a build folder}"; shift 2 ;;
    *) echo "usage: $0 [--short | --seconds N] [--built DIR]" >&2; exit 2 ;;
  esac
done

build=build/fuzz
mkdir -p "$build"
targets_folder="$build/fuzz"
if [ -n "$built" ]; then
  targets_folder="$built/fuzz"
  if [ ! -x "$targets_folder/make_seeds" ]; then
    echo "fuzz_build FAILED: $built has no fuzz targets (configure it with -DGRISUM_FUZZ=ON)"
    exit 1
  fi
else
  # A second build, optimised, with clang and libFuzzer: its output goes to a log.
  echo "==> Building the fuzz targets with clang (log: $build/build.log)"
  if ! { CC=clang CXX=clang++ cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
           -DGRISUM_FUZZ=ON -DGRISUM_TESTS=OFF -DGRISUM_BENCH=OFF &&
         cmake --build "$build" -j "$(nproc)" --target fuzz_all; } >"$build/build.log" 2>&1; then
    tail -n 40 "$build/build.log"
    echo "fuzz_build FAILED: the fuzz targets did not build (see $build/build.log)"
    exit 1
  fi
fi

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

"$targets_folder/make_seeds" "$work"
# Picture files laid out apart from the engine's writers, damaged ones too.
python3 tests/fixtures/make_image_fixtures.py --corpus "$work"
# Map files laid out apart from the engine's writer, cut and hostile ones too.
python3 tests/fixtures/make_map_fixtures.py --corpus "$work"

# One target per core at a time; each writes its own log.
run_target() {
  local target=$1 name
  name=$(basename "$target")
  mkdir -p "$work/${name#fuzz_}"
  "$target" "$work/${name#fuzz_}" -max_total_time="$seconds" -rss_limit_mb=2048 \
    -timeout=10 -artifact_prefix="$build/$name-" -print_final_stats=1 >"$build/$name.log" 2>&1
}

targets=()
for target in "$targets_folder"/fuzz_*; do
  [ -x "$target" ] && targets+=("$target")
done
echo "==> Fuzzing ${#targets[@]} readers for $seconds s each (logs: $build/fuzz_*.log)"

# Reports one finished target: its run count, or its log when it failed.
report() {
  local name=$1 status=$2
  if [ "$status" -eq 0 ]; then
    echo "    $name: $(grep -oE 'number_of_executed_units: [0-9]+' "$build/$name.log" | grep -oE '[0-9]+') runs, no failure"
  else
    echo "$name FAILED; its log follows ($build/$name.log)"
    tail -n 60 "$build/$name.log"
  fi
}

declare -A running=()
failed=0
done_count=0
started=$SECONDS
next_tick=$((SECONDS + 5))
# Reaps every target that has finished; the others keep running.
reap() {
  local pid status
  for pid in "${!running[@]}"; do
    if ! kill -0 "$pid" 2>/dev/null; then
      status=0
      wait "$pid" || status=$?
      report "${running[$pid]}" "$status"
      [ "$status" -eq 0 ] || failed=1
      done_count=$((done_count + 1))
      unset "running[$pid]"
    fi
  done
}
# Waits while at least `limit` targets run, saying every 5 s how far it is.
wait_below() {
  local limit=$1
  while [ "${#running[@]}" -ge "$limit" ] && [ "${#running[@]}" -gt 0 ]; do
    sleep 1
    reap
    if [ "$SECONDS" -ge "$next_tick" ] && [ "${#running[@]}" -gt 0 ]; then
      echo "    ... $((SECONDS - started)) s, $done_count of ${#targets[@]} readers done"
      next_tick=$((SECONDS + 5))
    fi
  done
}

for target in "${targets[@]}"; do
  wait_below "$(nproc)"
  run_target "$target" &
  running[$!]=$(basename "$target")
done
wait_below 1
exit $failed
