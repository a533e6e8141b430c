#!/usr/bin/env bash
# run-test-suite.sh SUITE COMMAND...
# run-test-suite.sh --bundle RESULTS SUITE[,SUITE...] COMMAND...
# run-test-suite.sh --result RESULTS SUITE PROGRAM
#
# The first form runs every case of the GoogleTest suite SUITE in one process
# of COMMAND (a test executable, or a wrapper and its arguments followed by
# the executable), as CTest's test of that suite. The cases of a suite share
# nothing but the process, and one process per suite instead of one per case
# spares most of the start-up of a sanitized test program.
#
# A failing case is named by GoogleTest's own lines ("[  FAILED  ] Suite.Case")
# and again in the last line of the output. When the process ends inside a
# case (a sanitizer report, a crash, an exit), that case is named as failed and
# the cases after it run in a new process, so that one such case hides no other
# result. The exit status is 0 only when every case ran and passed.
#
# The second form runs a bundle of small suites the same way, all in one
# process: the start and the exit of a sanitized test program (the leak check
# among them) cost more than most small suites. It keeps each suite's part of
# the output and its failed cases in the folder RESULTS (emptied first), as
# CTest's fixture of the bundle; its exit status is 0 once every suite has its
# outcome there, passed or not. When the process fails in a way no case
# explains (a leak found at its exit, for one), each suite runs again alone,
# so that the outcome names the suite it belongs to.
#
# The third form is CTest's test of one suite of a bundle: it prints the
# suite's part of the output kept in RESULTS and ends as the first form would
# have ended for that suite. Outcomes older than PROGRAM count as missing.
set -u
mode=suite
if [ "${1:-}" = "--bundle" ] || [ "${1:-}" = "--result" ]; then
  mode=${1#--}
  results=$2
  shift 2
fi
suite=$1
shift
program=$(basename "${!#}")

# A suite's file name in RESULTS ("/" of parameterised suites as "%").
key() { printf '%s' "${1//\//%}"; }

# Prints the kept outcome of the suite $suite and exits as its own run would.
print_result() {
  local out failed
  out="$results/$(key "$suite").out"
  failed="$results/$(key "$suite").failed"
  if [ ! -e "$results/done" ] || [ ! -e "$failed" ]; then
    echo "run-test-suite: no outcome of $suite in $results: the bundle that runs it did not run"
    exit 1
  fi
  if [ "${!#}" -nt "$results/done" ]; then
    echo "run-test-suite: the outcome of $suite in $results is older than $program: run its bundle again"
    exit 1
  fi
  [ ! -e "$out" ] || cat "$out"
  if [ -s "$failed" ]; then
    mapfile -t list < "$failed"
    text=$(printf '%s; ' "${list[@]}")
    echo "run-test-suite: $program: ${#list[@]} failed: ${text%; }"
    exit 1
  fi
  exit 0
}
if [ "$mode" = result ]; then print_result "$@"; fi

log=$(mktemp)
all=$(mktemp)
trap 'rm -f "$log" "$all"' EXIT

# The cases that will run under the filter $1 (disabled ones are left out), in
# order.
list_cases() {
  local filter=$1
  shift
  "$@" --gtest_list_tests --gtest_filter="$filter" | awk '
    /^[^ ]/ { suite = $1; next }
    /^  / { name = $1; if (name !~ /^DISABLED_/ && suite !~ /^DISABLED_/) print suite name }'
}

# The cases the last run reported failed: GoogleTest's line at the end of
# each failed case ("[  FAILED  ] Suite.Case (12 ms)", a parameterised one
# with ", where GetParam() = ..." after its name).
failed_cases() {
  sed -n 's/^\[  FAILED  \] \([^ ,]*\).* ([0-9]* ms)$/\1/p' "$log"
}

# Runs the cases under the filter $1 in one process of the rest of the
# arguments, and in a new one after each case a process ends in: the output
# goes to standard output and to $all, what failed to the array failed
# (names, or "<what> (<why>)" for a process that failed past its cases).
run_filter() {
  local filter=$1
  shift
  local status current name seen rest remaining=()
  failed=()
  : > "$all"
  while :; do
    "$@" --gtest_filter="$filter" 2>&1 | tee "$log"
    status=${PIPESTATUS[0]}
    cat "$log" >> "$all"
    # GoogleTest's closing summary shows the process ran to its end.
    # A failure past the cases (the leak check at the exit, for one) is named
    # too, even when cases failed.
    if grep -q '^\[==========\] .* ran\.' "$log"; then
      while read -r name; do failed+=("$name"); done < <(failed_cases)
      if [ "$status" -ne 0 ] &&
         { [ -z "$(failed_cases)" ] || grep -q '^==[0-9]*==ERROR: LeakSanitizer' "$log"; }; then
        failed+=("$suite (exit status $status)")
      fi
      return
    fi
    # The process ended inside a case: the last case begun.
    current=$(sed -n 's/^\[ RUN      \] \([^ ]*\)$/\1/p' "$log" | tail -n 1)
    while read -r name; do failed+=("$name"); done < <(failed_cases)
    if [ -z "$current" ]; then
      failed+=("$suite (the process ended before its first case, exit status $status)")
      return
    fi
    failed+=("$current (the process ended in it, exit status $status)")
    # The cases after it, in a new process.
    if [ ${#remaining[@]} -eq 0 ]; then
      mapfile -t remaining < <(list_cases "$filter" "$@")
    fi
    seen=0
    rest=()
    for name in "${remaining[@]}"; do
      if [ "$seen" -eq 1 ]; then rest+=("$name"); fi
      if [ "$name" = "$current" ]; then seen=1; fi
    done
    if [ "$seen" -eq 0 ] || [ ${#rest[@]} -eq 0 ]; then return; fi
    remaining=("${rest[@]}")
    filter=$(IFS=:; echo "${rest[*]}")
    echo "run-test-suite: the ${#rest[@]} case(s) after $current run in a new process" | tee -a "$all"
  done
}

if [ "$mode" = suite ]; then
  run_filter "$suite.*" "$@"
  if [ ${#failed[@]} -ne 0 ]; then
    list=$(printf '%s; ' "${failed[@]}")
    echo "run-test-suite: $program: ${#failed[@]} failed: ${list%; }"
    exit 1
  fi
  exit 0
fi

# A bundle: $suite lists its suites.
IFS=, read -r -a suites <<< "$suite"
rm -rf "$results"
mkdir -p "$results" || exit 1
filter=$(printf '%s.*:' "${suites[@]}")
suite="the bundle of ${suites[*]}"
run_filter "${filter%:}" "$@"

# Keeps the failed of suite $1 ($2 and on, names or reasons) in RESULTS.
keep_outcome() {
  local name=$1 entry
  shift
  : > "$results/$(key "$name").failed"
  for entry in "$@"; do printf '%s\n' "$entry" >> "$results/$(key "$name").failed"; done
}

unexplained=0
for entry in "${failed[@]}"; do
  case $entry in "the bundle of "*) unexplained=1 ;; esac
done
if [ "$unexplained" -eq 0 ]; then
  # Each suite's part: from GoogleTest's line that begins it ("[----------] 3
  # tests from Suite") to the next suite's or the end of the suites (what a
  # process that ended in a case printed last stays with that case's suite).
  awk -v dir="$results" '
    /^\[----------\] [0-9]+ tests? from / && !/ ms total\)$/ {
      name = $5; sub(/,$/, "", name); gsub("/", "%", name); file = dir "/" name ".out"
    }
    /^\[----------\] Global test environment tear-down/ { file = "" }
    file != "" { print >> file }' "$all"
  for name in "${suites[@]}"; do
    mine=()
    for entry in "${failed[@]}"; do
      [ "${entry%%.*}" != "$name" ] || mine+=("$entry")
    done
    keep_outcome "$name" "${mine[@]}"
  done
else
  echo "run-test-suite: the bundle's process failed past its cases: each suite runs again alone"
  for name in "${suites[@]}"; do
    suite=$name
    run_filter "$name.*" "$@"
    cp "$all" "$results/$(key "$name").out"
    keep_outcome "$name" "${failed[@]}"
  done
fi
touch "$results/done"
exit 0
