#!/usr/bin/env bash
# scripts/fuzz.sh [--explore] TARGET SECONDS [libFuzzer options...]
#
# Builds the fuzzers with clang (libFuzzer, AddressSanitizer, UBSan) in
# build-fuzz/ and runs TARGET for SECONDS on one core. The targets:
#   fbx-binary fbx-ascii fbx-enciphered fieldfile collada obj mtl dxf 3ds
#     read-only: the reader imports the bytes, nothing is written; one
#     manager and scene serve every input.
#   roundtrip-fbx-binary roundtrip-fbx-ascii roundtrip-fbx-enciphered
#   roundtrip-collada roundtrip-obj roundtrip-mtl roundtrip-dxf roundtrip-3ds
#     round trips: read, write in the same format, read again, with a fresh
#     manager each time (much slower; they reach the writers).
#   all, all-roundtrips
#     every read-only (round-trip) target, SECONDS each, one after the other,
#     then the table of their results.
#
# SECONDS 0 runs without a time limit, for a number of executions:
#   scripts/fuzz.sh all 0 -runs=1000000
#   scripts/fuzz.sh all-roundtrips 0 -runs=50000
# Each run ends with a line "TARGET: N executions, R exec/s, coverage C
# edges (F features)", also kept in build-fuzz/results.txt; the log of the
# run is build-fuzz/logs/TARGET.log. JOBS sets the build's parallelism.
#
# --explore fuzzes on a build with coverage only, no sanitizers
# (build-fuzz-cov/, several times faster). After a read-only target (or any
# target with --explore) the whole corpus is replayed on the sanitized build
# with a fresh manager for each input, which reports what the exploration
# reached and names the input of any leak.
#
# The corpus grows in build-fuzz/corpus/TARGET (seeded from fuzz/seeds.txt;
# a round trip shares its reader's seeds); findings land in
# build-fuzz/findings/TARGET. An input that crashed, hung or leaked belongs,
# once fixed, in tests/data/fuzz-regressions/TARGET/, which the normal test
# run replays (the inputs of a read-only target through its round trip too).
# Without arguments, lists the targets.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/ensure-packages.sh

readers=(fbx-binary fbx-ascii fbx-enciphered fieldfile collada obj mtl dxf 3ds)
round_trips=(roundtrip-fbx-binary roundtrip-fbx-ascii roundtrip-fbx-enciphered roundtrip-collada
             roundtrip-obj roundtrip-mtl roundtrip-dxf roundtrip-3ds)
explore=0
if [ "${1:-}" = --explore ]; then
  explore=1
  shift
fi
if [ $# -lt 2 ]; then
  echo "usage: $0 [--explore] TARGET SECONDS [libFuzzer options...]" >&2
  echo "read-only targets: ${readers[*]} (or all)" >&2
  echo "round-trip targets: ${round_trips[*]}" >&2
  exit 2
fi
target=$1 seconds=$2
shift 2
if [ "$target" = all ] || [ "$target" = all-roundtrips ]; then
  list=("${readers[@]}")
  [ "$target" = all-roundtrips ] && list=("${round_trips[@]}")
  status=0 results=()
  for one in "${list[@]}"; do
    "$0" $([ $explore = 1 ] && echo --explore) "$one" "$seconds" "$@" || status=1
    results+=("$(grep "^$one: " build-fuzz/results.txt | tail -1)")
  done
  echo "---- results"
  printf '%s\n' "${results[@]}"
  exit $status
fi
if [[ " ${readers[*]} ${round_trips[*]} " != *" $target "* ]]; then
  echo "unknown target '$target'; targets: ${readers[*]} ${round_trips[*]}" >&2
  exit 2
fi
reader=${target#roundtrip-}

# libFuzzer ships with clang on Debian (libclang-rt-*-dev comes with it).
ensure_packages "${TOOLKIT_PACKAGES[@]}" "${CLANG_PACKAGES[@]}"

export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$PWD}"
# configure TREE SANITIZE OPTIMISATION
configure() {
  cmake -S . -B "$1" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_CXX_FLAGS_DEBUG="$3 -g" -DCMAKE_C_FLAGS_DEBUG="$3 -g" -DZEVUDE_SANITIZE="$2" \
    -DZEVUDE_FUZZ=ON -DZEVUDE_BUILD_DEMO=OFF -DBUILD_TESTING=OFF >/dev/null
}
# Runs of several targets side by side build one after the other.
mkdir -p build-fuzz
exec 9>build-fuzz/.build-lock
flock 9
configure build-fuzz ON -O1
jobs=${JOBS:-$(nproc)}
cmake --build build-fuzz -j "$jobs" --target "fuzz_$target" fuzz_replay
run_tree=build-fuzz
if [ $explore = 1 ]; then
  configure build-fuzz-cov OFF -O2
  cmake --build build-fuzz-cov -j "$jobs" --target "fuzz_$target"
  run_tree=build-fuzz-cov
fi
flock -u 9

corpus=build-fuzz/corpus/$target findings=build-fuzz/findings/$target
mkdir -p "$corpus" "$findings"
build-fuzz/fuzz/fuzz_replay --corpus fuzz/seeds.txt . build-fuzz/seeds
cp -n build-fuzz/seeds/"$reader"/* "$corpus"/ 2>/dev/null || true

# Inputs stay small: hand-made FBX seeds are at most 2 KB, the others 64 KB.
max_len=65536
case $reader in
  fbx-* | fieldfile) max_len=8192 ;;
esac

# The 3DS writer samples every frame of a node's animation (up to 2^20 keys a
# track), so a small file with one key at a late frame is legitimately slow
# under the sanitizers: a longer time limit keeps such inputs of the round
# trip from being reported as hangs.
timeout=10
[ "$target" = roundtrip-3ds ] && timeout=60

dict=fuzz/dict/$reader.dict
case $reader in
  fbx-binary | fbx-enciphered) dict=fuzz/dict/fbx-binary.dict ;;
  fieldfile)
    dict=build-fuzz/fieldfile.dict
    cat fuzz/dict/fbx-ascii.dict fuzz/dict/fbx-binary.dict >"$dict"
    ;;
esac

# Allocation stacks of 10 frames instead of 30 make the sanitized targets
# about a third faster; a finding replayed alone shows the full stacks.
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:detect_stack_use_after_return=0:malloc_context_size=10}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}"
# A read-only target keeps its manager, which keeps memory from one input to
# the next (the layer elements it pools), so libFuzzer's leak check after each
# input would scan the heap after nearly every one: it is left to the process
# end and to the replay below, which gives every input a fresh manager.
per_input_leaks=()
[ "$target" = "$reader" ] && per_input_leaks=(-detect_leaks=0)
mkdir -p build-fuzz/logs
log=build-fuzz/logs/$target.log
status=0
"$run_tree/fuzz/fuzz_$target" -dict="$dict" -max_total_time="$seconds" -timeout="$timeout" \
  -rss_limit_mb=2048 -max_len="$max_len" -print_final_stats=1 "${per_input_leaks[@]}" \
  -artifact_prefix="$findings/" "$@" "$corpus" 2>&1 | tee "$log" || status=$?
runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -1)
coverage=$(grep -o 'cov: [0-9]* ft: [0-9]*' "$log" | tail -1 || true)
edges=$(echo "$coverage" | cut -d' ' -f2) features=$(echo "$coverage" | cut -d' ' -f4)
result="$target: ${runs:-?} executions, ${rate:-?} exec/s, coverage ${edges:-?} edges (${features:-?} features)"
if [ $explore = 1 ] || [ ${#per_input_leaks[@]} -gt 0 ]; then
  replay_status=0
  echo "replaying build-fuzz/corpus/$target under the sanitizers, a fresh manager for each input" >&2
  ZEVUDE_FUZZ_FRESH=1 build-fuzz/fuzz/"fuzz_$target" -runs=0 -timeout="$timeout" \
    -rss_limit_mb=2048 -max_len="$max_len" -artifact_prefix="$findings/" "$corpus" \
    2>&1 | tee "$log.replay" || replay_status=$?
  replayed=$(grep -o 'INITED cov: [0-9]*' "$log.replay" | tail -1 | cut -d' ' -f3 || true)
  result+=", corpus replayed clean: $([ $replay_status = 0 ] && echo yes || echo NO) (${replayed:-?} edges)"
  [ $replay_status = 0 ] || status=$replay_status
fi
[ $status = 0 ] || result+=", FINDING in $findings/"
echo "$result" | tee -a build-fuzz/results.txt
exit $status
