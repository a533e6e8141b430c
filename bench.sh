#!/usr/bin/env bash
# Builds the toolkit's benchmark (Release, one thread) and runs it: for every
# format at about 4, 32 and 128 MB, write and read MB/s beside this machine's
# memcpy and from_chars limits, peak memory of a read and growth with size.
# Its arguments go to the benchmark (--sizes 4,32 --formats obj,dxf ...).
# Installs what it needs on Debian 12 when missing.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/ensure-packages.sh
ensure_packages "${TOOLKIT_PACKAGES[@]}"

export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$PWD}"
cmake -S . -B build -G "Ninja Multi-Config" -DCMAKE_CONFIGURATION_TYPES="Debug;Release" >/dev/null
cmake --build build --config Release --target toolkit_bench -j "$(nproc)"
exec build/bench/Release/toolkit_bench "$@"
