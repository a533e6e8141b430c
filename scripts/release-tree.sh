#!/usr/bin/env bash
# build_release_tree TARGET...: configures build-release/ (single-configuration
# Ninja, Release, without the tests) when needed and builds the targets.
# Shared by demo.sh and bench.sh, so both use one tree and one configuration.
# JOBS sets the build's parallelism (default: the number of cores).
build_release_tree() {
  export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$PWD}"
  cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
  cmake --build build-release -j "${JOBS:-$(nproc)}" --target "$@"
}
