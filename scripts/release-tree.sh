#!/usr/bin/env bash
# build_release_tree TARGET...: configures build-release/ (single-configuration
# Ninja, Release, without the tests) when needed and builds the targets.
# Shared by demo.sh and bench.sh, so both use one tree and one configuration.
# The benchmark toolkit_bench, left out of a tree without tests, is turned on
# when it is one of the targets. JOBS sets the build's parallelism (default:
# the number of cores).
build_release_tree() {
  export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$PWD}"
  local options=()
  case " $* " in *" toolkit_bench "*) options+=(-DZEVUDE_BUILD_BENCH=ON) ;; esac
  cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
    "${options[@]}" >/dev/null
  cmake --build build-release -j "${JOBS:-$(nproc)}" --target "$@"
}
