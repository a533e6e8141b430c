#!/usr/bin/env bash
# Builds every target (Debug, with AddressSanitizer and UndefinedBehaviorSanitizer)
# and runs every test. Installs what it needs on Debian 12 when missing.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/ensure-packages.sh
ensure_packages "${TOOLKIT_PACKAGES[@]}" "${DEMO_PACKAGES[@]}"

jobs=$(nproc)
cmake -S . -B build -G "Ninja Multi-Config" -DCMAKE_CONFIGURATION_TYPES="Debug;Release"
cmake --build build --config Debug -j "$jobs"

export ASAN_OPTIONS="${ASAN_OPTIONS:-halt_on_error=1:abort_on_error=0:detect_stack_use_after_return=0}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}"
cd build
ctest -C Debug --output-on-failure -j "$jobs"
