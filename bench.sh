#!/usr/bin/env bash
# Builds the toolkit's benchmark (Release, one thread, in the demo's tree
# build-release/) and runs it: for every format at about 4, 32 and 128 MB, write
# and read MB/s beside this machine's memcpy and from_chars limits, peak memory of
# a read and growth with size.
# Its arguments go to the benchmark (--sizes 4,32 --formats obj,dxf ...).
# Installs what it needs on Debian 12 when missing.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/ensure-packages.sh
# The tree also holds the demo, whose libraries its configuration looks for.
ensure_packages "${TOOLKIT_PACKAGES[@]}" "${DEMO_PACKAGES[@]}"

source scripts/release-tree.sh
build_release_tree toolkit_bench
exec build-release/bench/toolkit_bench "$@"
