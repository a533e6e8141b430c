#!/usr/bin/env bash
# Shows check-sources-alone.sh at work on a scratch repository: a main branch
# (origin/main) with three test sources, then changes to it. The check picks
# the sources each change touches, directly or through a header they include,
# and refuses a test source that lost an include.
# Usage: refuses-missing-include.sh CHECK_SCRIPT CXX WORK_DIR
set -u
check=${1:?usage: refuses-missing-include.sh CHECK_SCRIPT CXX WORK_DIR}
cxx=${2:?usage: refuses-missing-include.sh CHECK_SCRIPT CXX WORK_DIR}
work=${3:?usage: refuses-missing-include.sh CHECK_SCRIPT CXX WORK_DIR}

rm -rf "$work"
repo=$work/repo
lists=$work/lists
mkdir -p "$repo/tests/lib" "$lists"
cd "$repo" || exit 2
git init -q -b main .
git config user.email check@example.invalid
git config user.name check
commit() { git add -A . && git commit -q -m "$1"; }

cat > tests/lib/counter.h <<'EOF'
#pragma once
struct Counter {
  int mCount = 0;
};
EOF
cat > tests/lib/shared.h <<'EOF'
#pragma once
inline int Twice(int pValue) { return 2 * pValue; }
EOF
cat > tests/lib/a_test.cpp <<'EOF'
#include "counter.h"
int CountA() { Counter lCounter; return lCounter.mCount; }
EOF
cat > tests/lib/b_test.cpp <<'EOF'
#include "shared.h"
int TwiceB() { return Twice(2); }
EOF
cat > tests/lib/c_test.cpp <<'EOF'
int ThreeC() { return 3; }
EOF
commit "three test sources"
echo "int FourC() { return 4; }" >> tests/lib/c_test.cpp
commit "c_test: one more function"
git update-ref refs/remotes/origin/main HEAD

printf '%s\n' "$repo/tests/lib/a_test.cpp" "$repo/tests/lib/b_test.cpp" \
  "$repo/tests/lib/c_test.cpp" > "$lists/lib_tests.sources"
printf '%s\n' "$cxx" "-I$repo/tests/lib" "-std=c++17" > "$lists/lib_tests.args"

failures=0
# expect NAME STATUS PATTERN...: the check (with the options in $options)
# exits with STATUS and its output holds every PATTERN (extended regular
# expressions).
options=()
expect() {
  local name=$1 status=$2 output actual
  shift 2
  output=$(bash "$check" "${options[@]}" "$repo" "$lists" 2>&1)
  actual=$?
  local ok=1
  [ "$actual" -eq "$status" ] || ok=0
  for pattern in "$@"; do
    printf '%s\n' "$output" | grep -Eq -- "$pattern" || ok=0
  done
  if [ "$ok" -eq 1 ]; then
    echo "ok: $name"
  else
    echo "FAILED: $name (exit status $actual, expected $status)"
    printf '%s\n' "$output" | sed 's/^/  | /'
    failures=$((failures + 1))
  fi
}

# On main itself the change is the last commit.
expect "main: the last commit's source" 0 \
  "the batched sources the change touches: 1 of 3" "all 1 compile alone"

# A branch whose commit drops an include a test source needs.
git checkout -q -b lost-include
sed -i '/#include "counter.h"/d' tests/lib/a_test.cpp
commit "a_test: no include"
expect "a source that lost its include is refused" 1 \
  "the batched sources the change touches: 1 of 3" \
  "tests/lib/a_test.cpp does not compile alone" "Counter" "1 of 1 do not compile alone"

# The same drop made in the working tree, not yet committed, on a branch of
# its own: found as well.
git checkout -q main
git checkout -q -b uncommitted
sed -i '/#include "counter.h"/d' tests/lib/a_test.cpp
expect "an uncommitted drop is refused" 1 "tests/lib/a_test.cpp does not compile alone"
git checkout -q -- .

# A change to a header: the sources that include it are checked.
git checkout -q main
git checkout -q -b header
echo "inline int Thrice(int pValue) { return 3 * pValue; }" >> tests/lib/shared.h
commit "shared.h: Thrice"
expect "a header's change checks its includers" 0 \
  "the batched sources the change touches: 1 of 3" "all 1 compile alone"

# A branch touching no test source checks none.
git checkout -q main
git checkout -q -b elsewhere
echo "notes" > notes.txt
commit "notes"
expect "a change elsewhere checks none" 0 "the batched sources the change touches: 0 of 3"

# Without origin/main the local main stands in.
git checkout -q lost-include
git update-ref -d refs/remotes/origin/main
expect "the local main stands in for origin/main" 1 \
  "the batched sources the change touches: 1 of 3" "tests/lib/a_test.cpp does not compile alone"

# Without either every source is checked, and the broken one refused.
git branch -q -D main header elsewhere uncommitted
expect "without main all are checked" 1 \
  "every batched source \(the change cannot be told from git\): 3 of 3" \
  "tests/lib/a_test.cpp does not compile alone"

# --all checks every source whatever the change.
options=(--all)
expect "--all checks every source" 1 "every batched source: 3 of 3"

if [ "$failures" -ne 0 ]; then
  echo "$failures case(s) failed"
  exit 1
fi
echo "every case passed"
