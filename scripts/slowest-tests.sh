#!/usr/bin/env bash
# slowest-tests.sh [LOG] [COUNT]: the COUNT tests (ten by default) that took
# longest in the CTest log LOG (by default the last run's in build-debug/,
# build-debug/Testing/Temporary/LastTest.log), longest first: seconds and name.
# The wall time of each test, as CTest measured it.
set -euo pipefail
log=${1:-$(dirname "$0")/../build-debug/Testing/Temporary/LastTest.log}
count=${2:-10}
awk '/^[0-9]+\/[0-9]+ Test: / { name = $3 }
     /^Test time = / && name != "" { printf "%8.2f s  %s\n", $4, name; name = "" }' "$log" |
  sort -rn | head -n "$count"
