#!/usr/bin/env bash
# Builds every target (Debug, with AddressSanitizer and UndefinedBehaviorSanitizer)
# and runs every test, then builds the toolkit's tests once more with a
# single-configuration generator. Installs what it needs on Debian 12 when missing.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/ensure-packages.sh
ensure_packages "${TOOLKIT_PACKAGES[@]}" "${DEMO_PACKAGES[@]}"

jobs=$(nproc)
cmake -S . -B build -G "Ninja Multi-Config" -DCMAKE_CONFIGURATION_TYPES="Debug;Release"
cmake --build build --config Debug -j "$jobs"

export ASAN_OPTIONS="${ASAN_OPTIONS:-halt_on_error=1:abort_on_error=0:detect_stack_use_after_return=0}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}"
(cd build && ctest -C Debug --output-on-failure -j "$jobs")

# The tree above is multi-configuration: every output lies in a folder of its
# configuration. Single-configuration generators (plain Ninja, Makefiles, most
# IDEs) put outputs of one folder side by side, so the project is also configured
# and built once that way - quickly: no sanitizers, no debug information, only the
# toolkit's tests and the demo's render check.
cmake -S . -B build-single -G Ninja -DZEVUDE_SANITIZE=OFF > /dev/null
cmake --build build-single -j "$jobs" --target toolkit_tests render_check
