#!/usr/bin/env bash
# The test command's shuffled whole-binary run (scripts/lib/run_shuffled.sh)
# against stand-in test binaries: small scripts that print what a GoogleTest
# program prints and end with its status. A failed case is run again alone
# only when its own output holds the leak checker's crash, and that excuses
# its failure only: a run that never reached its summary, reported a leak or
# another sanitizer finding outside the excused cases' output, or exited with
# a status their failures do not give fails whatever was forgiven. The leak
# checker's crash is no finding, in a case that passed or outside every case.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
seed=1
source "$root/scripts/lib/run_shuffled.sh"

# What the leak checker prints when its own thread that stops the process
# crashed: it then checked nothing, and none of these lines is a finding.
crash='Tracer caught signal 11: addr=0x7f3a2c1d4000 pc=0x55d1e0a3b2c1 sp=0x7f3a2b9fed40
==4242==LeakSanitizer has encountered a fatal error.
==4242==HINT: For debugging, try setting environment variable LSAN_OPTIONS=verbosity=1:log_threads=1
==4242==HINT: LeakSanitizer does not work under ptrace (strace, gdb, etc)'
start_line='[==========] Running 3 tests from 1 test suite.'
summary_line='[==========] 3 tests from 1 test suite ran. (30 ms total)'

# A stand-in binary in its own folder. Run whole it prints $whole and exits
# with $status; run with --gtest_filter=NAME it records NAME in "alone" and
# passes, unless NAME is listed in $fails_alone.
make_binary() {
  local folder="$work/$1" whole=$2 status=$3 fails_alone=$4
  mkdir -p "$folder"
  printf '%s\n' "$whole" >"$folder/whole.txt"
  printf '%s\n' "$fails_alone" >"$folder/fails_alone.txt"
  : >"$folder/alone"
  cat >"$folder/test_standin" <<EOF
#!/usr/bin/env bash
for arg in "\$@"; do
  case "\$arg" in
    --gtest_filter=*)
      name=\${arg#--gtest_filter=}
      echo "\$name" >>"$folder/alone"
      if grep -qxF -- "\$name" "$folder/fails_alone.txt"; then
        echo "[  FAILED  ] \$name (1 ms)"
        exit 1
      fi
      echo "[==========] 1 test from 1 test suite ran. (1 ms total)"
      echo "[  PASSED  ] 1 test."
      exit 0;;
  esac
done
cat "$folder/whole.txt"
exit $status
EOF
  chmod +x "$folder/test_standin"
}

# A case that failed as the leak checker crashed in a game run's child it
# started.
crashed_case() {
  printf '%s\n' "[ RUN      ] $1" "$crash" "[  FAILED  ] $1 (10 ms)"
}

# Each line: a name, the verdict run_shuffled must give (0 passed, 1
# failed), the cases it must run again alone (space-separated, "-" for none),
# the exit status of the whole run, the cases failing alone ("-" for none);
# the whole run's output follows in the function named after the case.
case_a_crash_elsewhere() {
  cat <<EOF
$start_line
[ RUN      ] Suite.A
$crash
[       OK ] Suite.A (10 ms)
[ RUN      ] Suite.B
standin.cpp:12: Failure
Expected equality of these values: 1 and 2
[  FAILED  ] Suite.B (10 ms)
[ RUN      ] Suite.C
[       OK ] Suite.C (10 ms)
$summary_line
[  PASSED  ] 2 tests.
[  FAILED  ] 1 test, listed below:
[  FAILED  ] Suite.B
EOF
}
case_two_crashes_in_a_cover_b() {
  cat <<EOF
$start_line
[ RUN      ] Suite.A
$crash
$crash
[  FAILED  ] Suite.A (10 ms)
[ RUN      ] Suite.B
standin.cpp:12: Failure
[  FAILED  ] Suite.B (10 ms)
[ RUN      ] Suite.C
[       OK ] Suite.C (10 ms)
$summary_line
[  PASSED  ] 1 test.
[  FAILED  ] 2 tests, listed below:
[  FAILED  ] Suite.A
[  FAILED  ] Suite.B
EOF
}
case_cut_short() {
  cat <<EOF
$start_line
$(crashed_case Suite.A)
[ RUN      ] Suite.C
==4242==ERROR: AddressSanitizer: heap-use-after-free on address 0x602000000010
==4242==ABORTING
EOF
}
case_ended_early_with_status_zero() {
  cat <<EOF
$start_line
[ RUN      ] Suite.A
[       OK ] Suite.A (10 ms)
[ RUN      ] Suite.B
EOF
}
case_own_crash_forgiven() {
  cat <<EOF
$start_line
[ RUN      ] Suite.C
[       OK ] Suite.C (10 ms)
[ RUN      ] Suite.A
child game run: status 1
$crash
[  FAILED  ] Suite.A (10 ms)
[ RUN      ] Suite.B
[       OK ] Suite.B (10 ms)
$summary_line
[  PASSED  ] 2 tests.
[  FAILED  ] 1 test, listed below:
[  FAILED  ] Suite.A
EOF
}
case_own_crash_parameterised() {
  cat <<EOF
$start_line
[ RUN      ] Rates/Suite.A/1
$crash
[  FAILED  ] Rates/Suite.A/1, where GetParam() = 60 (10 ms)
[ RUN      ] Rates/Suite.A/10
[       OK ] Rates/Suite.A/10 (10 ms)
$summary_line
[  PASSED  ] 2 tests.
EOF
}
case_cut_short_after_a_nested_run() {
  cat <<EOF
$start_line
$(crashed_case Suite.A)
[ RUN      ] Suite.B
[==========] Running 1 test from 1 test suite.
[ RUN      ] Child.B
[       OK ] Child.B (1 ms)
[==========] 1 test from 1 test suite ran. (1 ms total)
[  PASSED  ] 1 test.
[       OK ] Suite.B (10 ms)
[ RUN      ] Suite.C
==4242==ERROR: AddressSanitizer: stack-buffer-overflow on address 0x7ffc00000010
EOF
}
case_crash_in_a_nested_run() {
  cat <<EOF
$start_line
[ RUN      ] Suite.B
[ RUN      ] Child.B
$crash
[  FAILED  ] Child.B (1 ms)
[  FAILED  ] Suite.B (10 ms)
[ RUN      ] Suite.A
standin.cpp:12: Failure
[  FAILED  ] Suite.A (10 ms)
$summary_line
[  PASSED  ] 1 test.
EOF
}
case_own_crash_but_fails_alone() {
  case_own_crash_forgiven
}
# A leak found as the process exits, after every case: the leak checker
# alone exits 23, AddressSanitizer's with abort_on_error 134, without it 1.
case_leak_after_the_summary() {
  cat <<EOF
$start_line
$(crashed_case Suite.A)
[ RUN      ] Suite.B
[       OK ] Suite.B (10 ms)
$summary_line
[  PASSED  ] 1 test.
[  FAILED  ] 1 test, listed below:
[  FAILED  ] Suite.A

=================================================================
==4242==ERROR: LeakSanitizer: detected memory leaks

Direct leak of 4096 byte(s) in 1 object(s) allocated from:
    #0 0x4a1b2c in malloc
    #1 0x4c3d4e in Suite_B_Test::TestBody() standin.cpp:40

SUMMARY: AddressSanitizer: 4096 byte(s) leaked in 1 allocation(s).
EOF
}
case_leak_after_the_summary_status_1() {
  case_leak_after_the_summary
}
case_leak_after_the_summary_aborted() {
  case_leak_after_the_summary
}
# A game run's child of the crashed case leaked: a real leak, wherever it is.
case_leak_in_the_crashed_case() {
  cat <<EOF
$start_line
[ RUN      ] Suite.A
==4243==ERROR: LeakSanitizer: detected memory leaks
Direct leak of 64 byte(s) in 1 object(s) allocated from:
$crash
[  FAILED  ] Suite.A (10 ms)
[ RUN      ] Suite.B
[       OK ] Suite.B (10 ms)
$summary_line
[  PASSED  ] 1 test.
EOF
}
# Suite.A failed as the leak checker crashed; Suite.B passed and printed the
# lines given (what a game run's child it started said).
passed_case_printing() {
  cat <<EOF
$start_line
$(crashed_case Suite.A)
[ RUN      ] Suite.B
$1
[       OK ] Suite.B (10 ms)
$summary_line
[  PASSED  ] 1 test.
EOF
}
# The child's leak checker crashed too, and so checked nothing: no finding.
case_crash_in_a_passed_case() {
  passed_case_printing "child game run: status 0
$crash"
}
case_ubsan_finding_in_a_passed_case() {
  passed_case_printing "core/NUtilVector.h:88:21: runtime error: index 4 out of bounds for type 'int[4]'
SUMMARY: UndefinedBehaviorSanitizer: undefined-behavior core/NUtilVector.h:88:21"
}
# One child's leak checker crashed, another child reported: still a finding.
case_asan_finding_beside_a_crash() {
  passed_case_printing "$crash
==4244==ERROR: AddressSanitizer: heap-use-after-free on address 0x602000000010
SUMMARY: AddressSanitizer: heap-use-after-free entity/NEntity.cpp:120 in NEntity::Update()"
}
# The process's own leak check crashed as it exited.
case_crash_after_the_summary() {
  cat <<EOF
$start_line
$(crashed_case Suite.A)
[ RUN      ] Suite.B
[       OK ] Suite.B (10 ms)
$summary_line
[  PASSED  ] 1 test.
[  FAILED  ] 1 test, listed below:
[  FAILED  ] Suite.A
$crash
EOF
}
# Ended by a signal after its summary, with nothing said.
case_own_crash_but_aborted() {
  case_own_crash_forgiven
}
case_clean() {
  cat <<EOF
$start_line
[ RUN      ] Suite.A
[       OK ] Suite.A (10 ms)
$summary_line
[  PASSED  ] 3 tests.
EOF
}

cases='
a_crash_elsewhere                1 -                1   -
two_crashes_in_a_cover_b         1 -                1   -
cut_short                        1 Suite.A          134 -
ended_early_with_status_zero     1 -                0   -
own_crash_forgiven               0 Suite.A          1   -
own_crash_parameterised          0 Rates/Suite.A/1  1   -
own_crash_but_fails_alone        1 Suite.A          1   Suite.A
cut_short_after_a_nested_run     1 Suite.A          134 -
crash_in_a_nested_run            1 -                1   -
leak_after_the_summary           1 Suite.A          23  -
leak_after_the_summary_status_1  1 Suite.A          1   -
leak_after_the_summary_aborted   1 Suite.A          134 -
leak_in_the_crashed_case         1 Suite.A          1   -
ubsan_finding_in_a_passed_case   1 Suite.A          1   -
asan_finding_beside_a_crash      1 Suite.A          1   -
crash_in_a_passed_case           0 Suite.A          1   -
crash_after_the_summary          0 Suite.A          1   -
own_crash_but_aborted            1 Suite.A          134 -
clean                            0 -                0   -
'

failures=0
while read -r name verdict alone status fails_alone; do
  [ -n "$name" ] || continue
  [ "$fails_alone" = - ] && fails_alone=
  make_binary "$name" "$("case_$name")" "$status" "$fails_alone"
  log="$work/$name/shuffled.log"
  (run_shuffled "$work/$name/test_standin" "$log")
  # A failed run keeps the status it failed with; the table says only failed.
  written=$(cat "$log.status")
  got=1
  [ "$written" != 0 ] || got=0
  ran_alone=$(tr '\n' ' ' <"$work/$name/alone" | sed 's/ $//')
  [ -n "$ran_alone" ] || ran_alone=-
  if [ "$got" != "$verdict" ] || [ "$ran_alone" != "$alone" ]; then
    echo "FAILED $name: verdict $got (status $written; expected $verdict), run alone: $ran_alone (expected $alone); the log:"
    sed 's/^/    /' "$log"
    failures=$((failures + 1))
  else
    echo "ok $name"
  fi
done <<<"$cases"
[ "$failures" -eq 0 ]
