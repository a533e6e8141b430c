#!/usr/bin/env bash
# scripts/fuzz.sh TARGET SECONDS [libFuzzer options...]
# Builds the fuzzers with clang (libFuzzer, AddressSanitizer, UBSan) in
# build-fuzz/, and runs TARGET for SECONDS on one core. The corpus grows in
# build-fuzz/corpus/TARGET (seeded from the test data, see fuzz/seeds.txt);
# findings land in build-fuzz/findings/TARGET. An input that crashed, hung or
# leaked belongs, once fixed, in tests/data/fuzz-regressions/TARGET/, which
# the normal test run replays. Without arguments, lists the targets.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/ensure-packages.sh

targets=(fbx-binary fbx-ascii fbx-enciphered fieldfile collada obj mtl dxf 3ds)
if [ $# -lt 2 ]; then
  echo "usage: $0 TARGET SECONDS [libFuzzer options...]" >&2
  echo "targets: ${targets[*]}" >&2
  exit 2
fi
target=$1 seconds=$2
shift 2
if [[ " ${targets[*]} " != *" $target "* ]]; then
  echo "unknown target '$target'; targets: ${targets[*]}" >&2
  exit 2
fi

# libFuzzer ships with clang on Debian (libclang-rt-*-dev comes with it).
ensure_packages "${TOOLKIT_PACKAGES[@]}" clang

export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$PWD}"
cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g" -DCMAKE_C_FLAGS_DEBUG="-O1 -g" \
  -DZEVUDE_FUZZ=ON -DZEVUDE_BUILD_DEMO=OFF -DBUILD_TESTING=OFF >/dev/null
cmake --build build-fuzz -j "$(nproc)" --target "fuzz_$target" fuzz_replay

corpus=build-fuzz/corpus/$target findings=build-fuzz/findings/$target
mkdir -p "$corpus" "$findings"
build-fuzz/fuzz/fuzz_replay --corpus fuzz/seeds.txt . build-fuzz/seeds
cp -n build-fuzz/seeds/"$target"/* "$corpus"/ 2>/dev/null || true

# The 3DS writer samples every frame of a node's animation (up to 2^20 keys a
# track), so a small file with one key at a late frame is legitimately slow
# under the sanitizers: a longer time limit keeps such inputs from being
# reported as hangs.
timeout=10
[ "$target" = 3ds ] && timeout=60

dict=()
case $target in
  fbx-ascii) dict=(-dict=fuzz/dict/fbx-ascii.dict) ;;
  collada | obj | mtl | dxf) dict=(-dict="fuzz/dict/$target.dict") ;;
esac

export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:detect_stack_use_after_return=0}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}"
exec "build-fuzz/fuzz/fuzz_$target" "${dict[@]}" -max_total_time="$seconds" -timeout="$timeout" \
  -rss_limit_mb=2048 -max_len=1048576 -print_final_stats=1 \
  -artifact_prefix="$findings/" "$@" "$corpus"
