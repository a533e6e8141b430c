#!/usr/bin/env bash
# Builds every target in build-debug/ (Debug, with AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs every test with CTest, then builds the
# toolkit and the threads test with ThreadSanitizer in build-tsan/ and runs
# that test there. Installs what it needs on Debian 12 when missing.
#
# build-debug/ is compiled by clang, build-tsan/ by GCC (the compiler of
# ./demo.sh and ./bench.sh), so that both compilers build the toolkit on every
# run: clang compiles the sanitized sources in about half the processor time
# GCC takes, most of all the test programs, whose assertions expand to much
# code for the sanitizers to instrument.
#
# build-debug/ is a single-configuration Ninja tree, so the build also shows
# that the project builds the way single-configuration generators (plain Ninja,
# Makefiles, most IDEs) lay their outputs side by side. The demo's optimised
# tree is build-release/, made by ./demo.sh.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/ensure-packages.sh
ensure_packages "${TOOLKIT_PACKAGES[@]}" "${DEMO_PACKAGES[@]}" "${CLANG_PACKAGES[@]}"

# JOBS sets the parallelism of the builds and of CTest (default: the number of cores).
jobs=${JOBS:-$(nproc)}
# Each phase's wall time goes to the end of the output, with the processor
# time (user and system) of the programs it ran, which other work on the
# machine changes far less than the wall time.
ticks=$(getconf CLK_TCK)
# The processor time, in ticks, of the programs this shell waited for.
children_ticks() {
  local stat
  read -r -a stat < /proc/$$/stat
  echo $((stat[15] + stat[16]))
}
phase_start=$SECONDS
phase_ticks=$(children_ticks)
phases=""
end_phase() {
  local now
  now=$(children_ticks)
  phases="$phases${phases:+, }$1 $((SECONDS - phase_start)) s ($(((now - phase_ticks) / ticks)) s processor time)"
  phase_start=$SECONDS
  phase_ticks=$now
}
trap '[ -z "$phases" ] || echo "test.sh: $phases"' EXIT
# ccache keys on paths relative to the checkout, so a fresh clone in another
# folder reuses what an earlier build compiled.
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$PWD}"
# configure TREE C_COMPILER CXX_COMPILER OPTION...: configures TREE with those
# compilers and options. A tree another compiler configured is configured
# from nothing: told of a new compiler, CMake empties the cache and
# configures again without the options it was given.
configure() {
  local tree=$1 cc=$2 cxx=$3
  shift 3
  if [ -f "$tree/CMakeCache.txt" ] &&
     ! grep -qx "CMAKE_CXX_COMPILER:[A-Z]*=$cxx" "$tree/CMakeCache.txt"; then
    rm -rf "$tree/CMakeCache.txt" "$tree/CMakeFiles"
  fi
  cmake -S . -B "$tree" -G Ninja -DCMAKE_C_COMPILER="$cc" -DCMAKE_CXX_COMPILER="$cxx" "$@"
}
# The Khronos glTF validator, which the glTF tests run over every file they
# write: installed once into a cache folder (scripts/gltf-validator.sh).
ZEVUDE_GLTF_VALIDATOR_DIR=$(scripts/gltf-validator.sh)
export ZEVUDE_GLTF_VALIDATOR_DIR
configure build-debug "$(command -v clang)" "$(command -v clang++)" -DCMAKE_BUILD_TYPE=Debug
cmake --build build-debug -j "$jobs"
end_phase "build"

export ASAN_OPTIONS="${ASAN_OPTIONS:-halt_on_error=1:abort_on_error=0:detect_stack_use_after_return=0}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}"
# CTest runs each GoogleTest suite in one process (cmake/run-test-suite.sh),
# which names every failing case.
(cd build-debug && ctest --output-on-failure -j "$jobs")
cases=$(grep -ho '^\[==========\] [0-9]* tests\? from [0-9]* test suites\? ran' \
  build-debug/Testing/Temporary/LastTest.log | awk '{ n += $2 } END { print n + 0 }')
end_phase "tests ($cases GoogleTest cases)"

# The threads test again under ThreadSanitizer, in its own tree build-tsan/
# (-O1, line tables): only the toolkit and that one test program are built, and any
# report fails the test.
configure build-tsan "$(command -v gcc)" "$(command -v g++)" -DCMAKE_BUILD_TYPE=Debug -DZEVUDE_TSAN=ON \
  -DZEVUDE_BUILD_DEMO=OFF
grep -qx 'ZEVUDE_TSAN:BOOL=ON' build-tsan/CMakeCache.txt ||
  { echo "test.sh: build-tsan/ is not configured with ThreadSanitizer" >&2; exit 1; }
cmake --build build-tsan -j "$jobs" --target threads_tests
end_phase "ThreadSanitizer build"
export TSAN_OPTIONS="${TSAN_OPTIONS:-halt_on_error=1:second_deadlock_stack=1}"
(cd build-tsan && ctest --output-on-failure --no-tests=error -R '^threads\.ThreadsTest$')
end_phase "ThreadSanitizer tests"
