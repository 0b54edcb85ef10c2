#!/usr/bin/env bash
# Installs what is needed, builds every library and test with AddressSanitizer
# and UndefinedBehaviorSanitizer, and runs the whole suite headless (a virtual
# X display for GL tests, SDL's dummy audio driver): each test case in its own
# process through CTest, then each test binary once whole in a shuffled order,
# then every file reader's fuzz target for a short while.
#
# The console gets one line per phase and the details of what failed; the full
# logs stay in build/asan/logs. The last two lines are CTest's summary and the
# verdict, which names everything that failed.
#   GRISUM_SHUFFLE_SEED=N bash scripts/test.sh   replays a shuffled order
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

build=build/asan
logs="$build/logs"
jobs=$(nproc)
seed="${GRISUM_SHUFFLE_SEED:-20261214}"
mkdir -p "$logs"
rm -f "$logs"/*.log "$logs"/*.log.first
failures=()

phase() { echo "==> $*"; }

# Adds to the failures the names that a sed script picks out of a log, or the
# fallback text when it picks none.
add_failures() {
  local fallback=$1 script=$2 log=$3 names
  mapfile -t names < <(sed -n "$script" "$log")
  if [ ${#names[@]} -eq 0 ]; then
    failures+=("$fallback")
  else
    failures+=("${names[@]}")
  fi
}

phase "Building with the sanitizers (log: $logs/build.log)"
if ! { cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Debug -DGRISUM_SANITIZE=ON -DGRISUM_BENCH=OFF &&
       cmake --build "$build" -j "$jobs"; } >"$logs/build.log" 2>&1; then
  tail -n 40 "$logs/build.log"
  echo "FAILED: the sanitizer build (see $logs/build.log)"
  exit 1
fi

export SDL_AUDIODRIVER=dummy
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS=suppressions=$PWD/tests/leak_suppressions.txt
headless=(xvfb-run -a -s "-screen 0 1280x720x24")

count=$(ctest --test-dir "$build" -N 2>/dev/null | sed -n 's/^Total Tests: //p')
phase "Running ${count:-all} tests, each in its own process (log: $logs/ctest.log)"
ctest_status=0
# The virtual display now and then refuses a new connection (SDL then falls
# back to a driver that draws nowhere), so a test that fails runs once more;
# a test that fails twice fails the run.
"${headless[@]}" ctest --test-dir "$build" --output-on-failure -j "$jobs" --repeat until-pass:2 \
  >"$logs/ctest.log" 2>&1 || ctest_status=$?
summary=$(grep -E '^[0-9]+% tests passed' "$logs/ctest.log" | tail -n 1 || true)
if [ "$ctest_status" -ne 0 ]; then
  # The output of each failed test, as CTest printed it.
  awk '/^ *Start +[0-9]+:/ || /tests passed,/ { show = 0 }
       /^ *[0-9]+\/[0-9]+ Test +#/ { show = /\*\*\*|Not Run/ }
       show' "$logs/ctest.log"
  add_failures "ctest (see $logs/ctest.log)" \
    '/The following tests FAILED:/,$ s/^[[:space:]]*[0-9]* - \([^ ]*\).*/\1/p' "$logs/ctest.log"
fi

binaries=()
for binary in "$build"/tests/test_*; do
  [ -f "$binary" ] && [ -x "$binary" ] && binaries+=("$binary")
done
phase "Running ${#binaries[@]} test binaries whole, shuffled with seed $seed (replay: GRISUM_SHUFFLE_SEED=$seed)"
# The same seed gives the same order, so a second run keeps every fault of
# order and only passes over a connection the virtual display refused.
run_shuffled() {
  "${headless[@]}" "$1" --gtest_shuffle --gtest_random_seed="$seed" --gtest_brief=1 >"$2" 2>&1
}
for binary in "${binaries[@]}"; do
  name=$(basename "$binary")
  log="$logs/shuffled-$name.log"
  if ! run_shuffled "$binary" "$log" && ! { mv "$log" "$log.first" && run_shuffled "$binary" "$log"; }; then
    echo "$name, run whole and shuffled, failed twice ($log):"
    grep -E '^\[  FAILED  \] [A-Za-z_].*\)$' "$log" || tail -n 20 "$log"
    failures+=("$name shuffled")
  fi
done

fuzz_status=0
bash scripts/fuzz.sh --short | tee "$logs/fuzz-console.log" || fuzz_status=$?
if [ "$fuzz_status" -ne 0 ]; then
  add_failures "fuzzing (see build/fuzz)" 's/^\(fuzz_[A-Za-z0-9_]*\) FAILED.*/\1/p' "$logs/fuzz-console.log"
fi

echo "${summary:-CTest printed no summary (see $logs/ctest.log)}"
if [ ${#failures[@]} -eq 0 ]; then
  echo "PASSED: every test, every shuffled binary and every fuzz target"
  exit 0
fi
joined=$(printf '%s, ' "${failures[@]}")
echo "FAILED: ${joined%, }"
exit 1
