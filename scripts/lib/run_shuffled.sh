# The test command's run of one test binary whole in a shuffled order, and
# the rules that decide when a failed run is run again. Sourced by
# scripts/test.sh; tests/scripts/run_shuffled_test.sh runs it against
# stand-in binaries. Uses $seed (the shuffle's seed).

# What SDL says when the display refuses a connection (the x11 driver is the
# one the GL tests ask for), what Xlib says when the server is full, and what
# the leak checker says when its own thread that stops the process crashed
# (it then has checked nothing).
display_refused='x11 not available|Maximum number of clients reached'
lsan_crash='LeakSanitizer has encountered a fatal error'

# What a sanitizer prints when it reports: an error or warning of any of
# them, and UndefinedBehaviorSanitizer's finding and its summary. The leak
# checker's own crash is none: it found nothing, and no line it prints then
# (the tracer's signal, the fatal error, its hints) matches.
sanitizer_report='(ERROR|WARNING): [A-Za-z]*Sanitizer|: runtime error: |SUMMARY: [A-Za-z]*Sanitizer'
# The leak checker's report of a real leak: it stands wherever it is.
leak_report='ERROR: LeakSanitizer: detected memory leaks'
# The exit status of a GoogleTest program whose cases failed and which
# nothing else ended. A leak found at exit gives another (the test command's
# abort_on_error makes it 134; the leak checker alone gives 23), but under
# AddressSanitizer without abort_on_error it is this one too, so the status
# alone does not rule a leak out.
cases_failed_status=1

# Follows a GoogleTest log's cases, for the awk programs below:
# running[1..depth] are the cases whose own output the current line is part
# of (from their "[ RUN      ]" line to the line that ends them, or to the
# end of the log for a case that never ended). What a game-run child process
# prints lands inside the case that forked it; a case that runs the test
# program again prints that program's cases inside its own, and a line in one
# of those belongs to both. The lines that start and end a case are taken
# here and reach no later rule.
follow_cases='
  function ends(line, prefix, name) {
    if (index(line, prefix) != 1)
      return 0
    rest = substr(line, length(prefix) + 1)
    if (index(rest, name) != 1)
      return 0
    after = substr(rest, length(name) + 1, 1)
    return after == " " || after == ","
  }
  index($0, "[ RUN      ] ") == 1 { running[++depth] = substr($0, 14); next }
  index($0, "[       OK ] ") == 1 || index($0, "[  FAILED  ] ") == 1 || index($0, "[  SKIPPED ] ") == 1 {
    # The innermost case it ends, and any inside it that never ended.
    for (i = depth; i >= 1; --i)
      if (ends($0, substr($0, 1, 13), running[i])) {
        depth = i - 1
        next
      }
  }
'

# The cases of a GoogleTest log whose own output holds the text, one per line.
cases_whose_output_holds() {
  awk -v text="$1" "$follow_cases"'
    index($0, text) {
      for (i = 1; i <= depth; ++i)
        if (!(running[i] in held)) { held[running[i]] = 1; print running[i] }
    }
  ' "$2"
}

# The lines of a GoogleTest log where a sanitizer reports outside the own
# output of the cases named in $1 (one per line).
sanitizer_reports_outside() {
  excused="$1" awk -v report="$sanitizer_report" "$follow_cases"'
    BEGIN {
      count = split(ENVIRON["excused"], names, "\n")
      for (i = 1; i <= count; ++i)
        excused[names[i]] = 1
    }
    $0 ~ report {
      for (i = 1; i <= depth; ++i)
        if (running[i] in excused)
          next
      print
    }
  ' "$2"
}

# True when a GoogleTest log reached the end of its run: the count of the
# cases that ran, as many as it said it would run when it started, and of
# those that passed. A run that a sanitizer (or any crash) ended early has
# neither, and the cases after it never ran. (A case that runs the test
# program again prints that program's counts too, of its own cases.)
reached_summary() {
  local cases
  cases=$(sed -n -E '/^\[==========\] Running / { s/^\[==========\] Running ([0-9]+ tests? from [0-9]+ test suites?)\.$/\1/p; q }' "$1")
  [ -n "$cases" ] && grep -qxF -- "$cases" <(sed -n -E 's/^\[==========\] (.*) ran\..*/\1/p' "$1") &&
    grep -qE '^\[  PASSED  \] [0-9]+ tests?\.$' "$1"
}

# Runs one binary whole; a run that failed because the display refused it, or
# that the leak checker's own crash ended before any case was reported failed,
# runs once more in the same order. Writes the exit status beside the log.
# The run prints every case's start, so that what a case printed can be told
# from what the others did.
run_shuffled() {
  local binary=./${1##*/} log=$2 status=0
  cd "$(dirname "$1")"
  "$binary" --gtest_shuffle --gtest_random_seed="$seed" >"$log" 2>&1 || status=$?
  if [ "$status" -ne 0 ] && { grep -qE "$display_refused" "$log" ||
      { grep -q "$lsan_crash" "$log" && ! grep -q '^\[  FAILED  \] ' "$log"; }; }; then
    mv "$log" "$log.refused"
    status=0
    "$binary" --gtest_shuffle --gtest_random_seed="$seed" >"$log" 2>&1 || status=$?
  fi
  local finished=yes
  reached_summary "$log" || finished=no
  # The leak checker's own thread can crash in a game run's child (it then
  # scans what a thread of the parent left behind), and the same order makes it
  # crash again, so such a run is not repeated whole: if every failed case's
  # own output holds such a crash, each of them runs once more alone, leak
  # checker on. That excuses those cases' failures and nothing else: a leak
  # reported anywhere, another sanitizer report outside their output, or an
  # exit status their failures do not give fails the run.
  if [ "$status" -ne 0 ] && grep -q "$lsan_crash" "$log"; then
    local failed=() crashed=() name
    # A case's name, as the line that ends it prints it (a parameterised
    # case's name is followed by its parameter).
    mapfile -t failed < <(sed -n -E 's/^\[  FAILED  \] ([^ ,]+)(, where .*)? \([0-9]+ ms\)$/\1/p' "$log")
    mapfile -t crashed < <(cases_whose_output_holds "$lsan_crash" "$log")
    local forgiven=${#failed[@]} crashed_case held
    for name in "${failed[@]}"; do
      held=no
      for crashed_case in "${crashed[@]}"; do
        if [ "$crashed_case" = "$name" ]; then held=yes; fi
      done
      if [ "$held" = no ]; then forgiven=0; fi
    done
    if [ "$forgiven" -gt 0 ]; then
      local whole=$status unexcused why=
      unexcused=$(sanitizer_reports_outside "$(printf '%s\n' "${failed[@]}")" "$log")
      if grep -q "$leak_report" "$log"; then
        why="the run reported a leak, which no crash of the leak checker excuses"
      elif [ -n "$unexcused" ]; then
        why="a sanitizer reported outside the failed cases' own output: ${unexcused%%$'\n'*}"
      elif [ "$whole" -ne "$cases_failed_status" ]; then
        why="the run exited with status $whole, not the $cases_failed_status that failed cases alone give"
      fi
      status=0
      for name in "${failed[@]}"; do
        echo "==> $name failed as the leak checker crashed in itself: run again alone" >>"$log"
        "$binary" --gtest_filter="$name" --gtest_brief=1 >>"$log" 2>&1 || status=$?
      done
      if [ -n "$why" ]; then
        echo "==> $why: the run fails whatever its failed cases do alone" >>"$log"
        status=$whole
      fi
    fi
  fi
  if [ "$finished" = no ]; then
    echo "==> the run ended before its summary: the cases after the last one it started never ran" >>"$log"
    status=1
  fi
  echo "$status" >"$log.status"
}
