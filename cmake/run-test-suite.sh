#!/usr/bin/env bash
# run-test-suite.sh SUITE COMMAND...
#
# Runs every case of the GoogleTest suite SUITE in one process of COMMAND (a
# test executable, or a wrapper and its arguments followed by the executable),
# as CTest's test of that suite. The cases of a suite share nothing but the
# process, and one process per suite instead of one per case spares most of
# the start-up of a sanitized test program.
#
# A failing case is named by GoogleTest's own lines ("[  FAILED  ] Suite.Case")
# and again in the last line of the output. When the process ends inside a
# case (a sanitizer report, a crash, an exit), that case is named as failed and
# the cases after it run in a new process, so that one such case hides no other
# result. The exit status is 0 only when every case ran and passed.
set -u
suite=$1
shift
program=$(basename "${!#}")

log=$(mktemp)
trap 'rm -f "$log"' EXIT

# The cases of the suite that will run (disabled ones are left out), in order.
list_cases() {
  "$@" --gtest_list_tests --gtest_filter="$suite.*" | awk -v suite="$suite" '
    /^[^ ]/ { in_suite = ($1 == suite ".") ; next }
    in_suite && /^  / { name = $1; if (name !~ /^DISABLED_/) print suite "." name }'
}

# The cases the last run reported failed: GoogleTest's line at the end of
# each failed case ("[  FAILED  ] Suite.Case (12 ms)", a parameterised one
# with ", where GetParam() = ..." after its name).
failed_cases() {
  sed -n 's/^\[  FAILED  \] \([^ ,]*\).* ([0-9]* ms)$/\1/p' "$log"
}

failed=()
filter="$suite.*"
remaining=()
while :; do
  "$@" --gtest_filter="$filter" 2>&1 | tee "$log"
  status=${PIPESTATUS[0]}
  # GoogleTest's closing summary shows the process ran to its end.
  if grep -q '^\[==========\] .* ran\.' "$log"; then
    while read -r name; do failed+=("$name"); done < <(failed_cases)
    if [ "$status" -ne 0 ] && [ -z "$(failed_cases)" ]; then
      failed+=("$suite (exit status $status)")
    fi
    break
  fi
  # The process ended inside a case: the last case begun.
  current=$(sed -n 's/^\[ RUN      \] \([^ ]*\)$/\1/p' "$log" | tail -n 1)
  while read -r name; do failed+=("$name"); done < <(failed_cases)
  if [ -z "$current" ]; then
    failed+=("$suite (the process ended before its first case, exit status $status)")
    break
  fi
  failed+=("$current (the process ended in it, exit status $status)")
  # The cases after it, in a new process.
  if [ ${#remaining[@]} -eq 0 ]; then
    mapfile -t remaining < <(list_cases "$@")
  fi
  seen=0
  rest=()
  for name in "${remaining[@]}"; do
    if [ "$seen" -eq 1 ]; then rest+=("$name"); fi
    if [ "$name" = "$current" ]; then seen=1; fi
  done
  if [ "$seen" -eq 0 ] || [ ${#rest[@]} -eq 0 ]; then break; fi
  remaining=("${rest[@]}")
  filter=$(IFS=:; echo "${rest[*]}")
  echo "run-test-suite: the ${#rest[@]} case(s) after $current run in a new process"
done

if [ ${#failed[@]} -ne 0 ]; then
  list=$(printf '%s; ' "${failed[@]}")
  echo "run-test-suite: $program: ${#failed[@]} failed: ${list%; }"
  exit 1
fi
exit 0
