#!/usr/bin/env bash
# Installs what is needed, builds every library and test with AddressSanitizer
# and UndefinedBehaviorSanitizer, and runs the whole suite headless (one
# virtual X display for every GL test, SDL's dummy audio driver): each test
# case alone in a process of its own, the other CTest entries, then each test
# binary once whole in a shuffled order, then every file reader's fuzz target
# for a short while.
#
# The console gets one line per phase and the details of what failed; the full
# logs stay in build/asan/logs. The last two lines are the count of what ran
# and the verdict, which names everything that failed.
#   GRISUM_SHUFFLE_SEED=N bash scripts/test.sh   replays a shuffled order
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

build=build/asan
logs="$PWD/$build/logs"
jobs=$(nproc)
seed="${GRISUM_SHUFFLE_SEED:-20261214}"
mkdir -p "$logs"
rm -f "$logs"/*.log
failures=()

# Each phase's line on the console; its wall and CPU seconds (this script's
# and its children's, as `times` counts them) go to phases.log.
phase_started=$SECONDS
phase_cpu=0
end_phase() {
  local cpu
  # `times` runs in this shell (in a command substitution it would count a
  # subshell's time); a redirection keeps it there.
  times >"$logs/times.txt"
  cpu=$(awk '{ for (i = 1; i <= NF; ++i) { split($i, t, /[ms]/); total += t[1] * 60 + t[2] } }
             END { printf "%.0f", total }' "$logs/times.txt")
  if [ -n "${phase_name:-}" ]; then
    echo "$phase_name: $((SECONDS - phase_started)) s wall, $((cpu - phase_cpu)) CPU-seconds" >>"$logs/phases.log"
  fi
  phase_started=$SECONDS
  phase_cpu=$cpu
}
phase() {
  end_phase
  phase_name=$1
  echo "==> $*"
}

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

# Line tables are all the debug information the sanitizers' reports use, and
# they cut the compile and link time. One clang build makes both the tests and
# the fuzz targets (libFuzzer needs clang's coverage): the libraries are
# compiled once, and clang compiles them in about two thirds of g++'s time.
phase "Building with the sanitizers (log: $logs/build.log)"
if ! { cmake -S . -B "$build" -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Debug \
         -DCMAKE_C_FLAGS_DEBUG=-g1 -DCMAKE_CXX_FLAGS_DEBUG=-g1 -DGRISUM_SANITIZE=ON -DGRISUM_FUZZ=ON -DGRISUM_BENCH=OFF &&
       cmake --build "$build" -j "$jobs"; } >"$logs/build.log" 2>&1; then
  tail -n 40 "$logs/build.log"
  echo "FAILED: the sanitizer build (see $logs/build.log)"
  exit 1
fi

export SDL_AUDIODRIVER=dummy
# The software GL driver starts a rasteriser thread per core for every
# context, and each game start-up makes two contexts. The tests draw small
# windows, and as many cases run at once as there are cores, so those threads
# only cost their start, their share of the cores and the leak checker's
# stopping of every thread at exit: one thread draws the same pictures.
export LP_NUM_THREADS=1
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS=suppressions=$PWD/tests/leak_suppressions.txt

# One virtual display for the whole run. By default the server resets itself
# whenever its last client leaves, and a connection made during that reset is
# refused; -noreset keeps it serving. The server claims its display number
# itself (its lock file decides between servers started at the same moment)
# and writes it to the -displayfd file once it accepts connections.
xvfb_pid=
stop_display() {
  if [ -n "$xvfb_pid" ]; then
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
  fi
}
trap stop_display EXIT
start_display() {
  local auth="$PWD/$build/xvfb.auth" ready="$build/xvfb.ready" number waited
  : >"$auth"
  for number in $(seq 99 298); do
    [ -e "/tmp/.X$number-lock" ] && continue
    xauth -f "$auth" add ":$number" . "$(mcookie)" >/dev/null
    : >"$ready"
    Xvfb ":$number" -screen 0 1280x720x24 -nolisten tcp -noreset -auth "$auth" -displayfd 3 \
      3>"$ready" >>"$logs/xvfb.log" 2>&1 &
    xvfb_pid=$!
    for waited in $(seq 300); do
      if [ -s "$ready" ]; then
        export DISPLAY=":$number" XAUTHORITY="$auth"
        return 0
      fi
      kill -0 "$xvfb_pid" 2>/dev/null || break
      sleep 0.1
    done
    # Taken by another server (or too slow to start): try the next number.
    stop_display
    xvfb_pid=
  done
  echo "FAILED: no virtual display could be started (see $logs/xvfb.log)"
  exit 1
}
start_display

# A case that failed saying what the display says when it refuses a
# connection, or the leak checker says when it crashed in itself (see
# scripts/lib/run_shuffled.sh), is run once more, and no other (a whole run:
# see run_shuffled).
source scripts/lib/run_shuffled.sh
refused="$display_refused|$lsan_crash"

# What the failed cases in a log said: each failed check with the lines
# after it, how each case ended, and what a sanitizer said when it ended a
# process (a game run's child that it ended reports only its status).
show_failures() {
  grep -E -A8 ': Failure$|^FAILED alone: |^\[  FAILED  \] [A-Za-z_].*\)$|^==[0-9]+==(ERROR|LeakSanitizer)|^Tracer caught|^SUMMARY: ' "$1" |
    head -n 120 || true
}

binaries=()
for binary in "$build"/tests/test_*; do
  [ -f "$binary" ] && [ -x "$binary" ] && binaries+=("$binary")
done
# Largest first: the longest runs start early.
largest_first=()
while read -r _ binary; do largest_first+=("$binary"); done < <(stat -c '%s %n' "${binaries[@]}" | sort -rn)

# Each GoogleTest case runs alone in a process of its own: every test program
# forks once per case (--each_alone), as many at once as there are cores, so a
# case starts from a fresh process's state without loading the program and its
# libraries again. The GL driver is opened once before the forks for the same
# reason. A case whose output says the display refused it (or the leak
# checker failed in itself) runs once more.
export GRISUM_RETRY_ON="${refused}"
preload=libGLX_mesa.so.0
for driver in /usr/lib/*/dri/swrast_dri.so; do
  [ -e "$driver" ] && preload="$preload:$driver"
done
phase "Running every test case alone in its own process (logs: $logs/alone-*.log)"
cases=0
failed_cases=0
for binary in "${largest_first[@]}"; do
  name=$(basename "$binary")
  log="$logs/alone-$name.log"
  # From the program's folder, as CTest runs it: fixtures are found from there.
  (cd "$(dirname "$binary")" && "./$name" --each_alone="$jobs" --preload="$preload" --gtest_brief=1) >"$log" 2>&1 || true
  line=$(grep -E '^[0-9]+ cases, each alone: ' "$log" | tail -n 1 || true)
  if [ -z "$line" ]; then
    echo "$name did not finish its cases (see $log):"
    tail -n 20 "$log"
    failures+=("$name (each case alone)")
    continue
  fi
  cases=$((cases + ${line%% *}))
  if ! grep -q ' 0 failed' <<<"$line"; then
    echo "$name, each case alone: ${line#*: } ($log)"
    mapfile -t names < <(sed -n 's/^FAILED alone: \([^ ]*\).*/\1/p' "$log")
    show_failures "$log"
    failed_cases=$((failed_cases + ${#names[@]}))
    failures+=("${names[@]}")
  fi
done
# The tests that are not GoogleTest cases: content and world checks, build rules.
ctest_status=0
ctest --test-dir "$build" --output-on-failure -LE case -j "$jobs" >"$logs/ctest.log" 2>&1 || ctest_status=$?
others=$(ctest --test-dir "$build" -N -LE case 2>/dev/null | sed -n 's/^Total Tests: //p')
if [ "$ctest_status" -ne 0 ]; then
  sed -n '/The following tests FAILED:/,$p' "$logs/ctest.log"
  add_failures "ctest (see $logs/ctest.log)" '/The following tests FAILED:/,$ s/^[[:space:]]*[0-9]* - \([^ ]*\).*/\1/p' "$logs/ctest.log"
fi
summary="$cases test cases each alone ($failed_cases failed) and ${others:-the} other tests (CTest exit status $ctest_status)"
phase "Running ${#binaries[@]} test binaries whole, shuffled with seed $seed (replay: GRISUM_SHUFFLE_SEED=$seed)"
# As many binaries at once as there are cores, largest first.
# Waits for these runs by their ids: the display server is a child too.
runs=()
for binary in "${largest_first[@]}"; do
  while [ ${#runs[@]} -ge "$jobs" ]; do
    wait -n "${runs[@]}" || true
    alive=()
    for pid in "${runs[@]}"; do
      if kill -0 "$pid" 2>/dev/null; then alive+=("$pid"); fi
    done
    runs=("${alive[@]}")
  done
  run_shuffled "$binary" "$logs/shuffled-$(basename "$binary").log" &
  runs+=($!)
done
for pid in "${runs[@]}"; do wait "$pid" || true; done
for binary in "${binaries[@]}"; do
  name=$(basename "$binary")
  log="$logs/shuffled-$name.log"
  if [ "$(cat "$log.status" 2>/dev/null || echo 1)" -ne 0 ]; then
    echo "$name, run whole and shuffled, failed ($log):"
    grep -qE ': Failure$|^\[  FAILED  \] ' "$log" && show_failures "$log" || tail -n 20 "$log"
    # What the run's rules said about it (a re-run, why it fails all the same).
    grep '^==> ' "$log" || true
    failures+=("$name shuffled")
  fi
done

end_phase
phase_name="Fuzzing"
fuzz_status=0
bash scripts/fuzz.sh --short --built "$build" | tee "$logs/fuzz-console.log" || fuzz_status=$?
if [ "$fuzz_status" -ne 0 ]; then
  add_failures "fuzzing (see build/fuzz)" 's/^\(fuzz_[A-Za-z0-9_]*\) FAILED.*/\1/p' "$logs/fuzz-console.log"
fi

end_phase
echo "${summary:-CTest printed no summary (see $logs/ctest.log)}"
if [ ${#failures[@]} -eq 0 ]; then
  echo "PASSED: every test, every shuffled binary and every fuzz target"
  exit 0
fi
joined=$(printf '%s, ' "${failures[@]}")
echo "FAILED: ${joined%, }"
exit 1
