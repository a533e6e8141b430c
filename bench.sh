#!/usr/bin/env bash
# Builds the toolkit's benchmark and runs it: for every format at about 4,
# 32 and 128 MB, write and read MB/s on one thread beside this machine's
# memcpy and from_chars limits, peak memory of a read and growth with size,
# the reading speed of two threads reading the file at once (each with its
# own manager) against one, and the fixed cost of a small read. Its other
# arguments go to the benchmark (--sizes 4,32 --formats obj,dxf ...).
# Under each row come a read after a pause (--pause SECONDS, default 5) and,
# with --instructions, the instructions of the write and of the read
# (processor counters where the system gives them, else callgrind: slow).
#
# It measures two builds of the toolkit, one after the other: RelWithDebInfo
# (-O2, the level Linux distributions build their packages at) and Release
# (-O3). --build-types LIST picks them (RelWithDebInfo,Release by default).
# --results FILE writes the table in Markdown, one section per build type
# (a later run replaces the sections of the types it measured and keeps the
# others); bench/RESULTS.md holds the current figures:
#
#   ./bench.sh --baseline REV --sizes 32 --instructions --results bench/RESULTS.md
#
#   ./bench.sh --baseline REV [ARGS...]
# also builds the toolkit of the git revision REV and runs every measure in
# both builds, one right after the other on the same files, printing both
# figures and their ratio. REV's sources are taken with git archive into
# build-baseline/<commit>/src and built with this tree's benchmark driver
# (bench/) in build-baseline/<commit>/build-<type> (build-release,
# build-relwithdebinfo), each with the build type it is compared in; a later
# run reuses those builds.
#
# This tree builds Release in the demo's tree build-release/ and
# RelWithDebInfo in build-relwithdebinfo/ (neither with the tests), apart
# from the sanitized test build. Installs what it needs on Debian 12 when
# missing. JOBS sets the builds' parallelism (default: the number of cores).
set -euo pipefail
cd "$(dirname "$0")"
source scripts/ensure-packages.sh
# The tree also holds the demo, whose libraries its configuration looks for.
ensure_packages "${TOOLKIT_PACKAGES[@]}" "${DEMO_PACKAGES[@]}"

baseline=""
build_types="RelWithDebInfo,Release"
args=()
while [ $# -gt 0 ]; do
  case "$1" in
    --baseline)
      [ $# -ge 2 ] || { echo "error: --baseline needs a git revision" >&2; exit 2; }
      baseline="$2"
      shift 2
      ;;
    --build-types)
      [ $# -ge 2 ] || { echo "error: --build-types needs a list of build types" >&2; exit 2; }
      build_types="$2"
      shift 2
      ;;
    *)
      args+=("$1")
      shift
      ;;
  esac
done
IFS=, read -r -a types <<<"$build_types"
[ ${#types[@]} -gt 0 ] || { echo "error: no build type to measure" >&2; exit 2; }
for type in "${types[@]}"; do
  case "$type" in
    Release | RelWithDebInfo) ;;
    *) echo "error: unknown build type $type (Release or RelWithDebInfo)" >&2; exit 2 ;;
  esac
done

jobs="${JOBS:-$(nproc)}"
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$PWD}"
# The revision's benchmark needs neither the tests nor the demo; no sanitizers.
baseline_options=(-G Ninja -DBUILD_TESTING=OFF -DZEVUDE_BUILD_DEMO=OFF -DZEVUDE_SANITIZE=OFF
  -DZEVUDE_BUILD_BENCH=ON --no-warn-unused-cli)

# The tree of this toolkit for a build type: the demo's Release tree, or a
# tree of its own without the tests and the demo.
tree_of() {
  case "$1" in
    Release) echo build-release ;;
    *) echo "build-$(echo "$1" | tr '[:upper:]' '[:lower:]')" ;;
  esac
}

source scripts/release-tree.sh
for type in "${types[@]}"; do
  if [ "$type" = Release ]; then
    JOBS="$jobs" build_release_tree toolkit_bench
  else
    tree=$(tree_of "$type")
    cmake -S . -B "$tree" -G Ninja -DCMAKE_BUILD_TYPE="$type" -DBUILD_TESTING=OFF \
      -DZEVUDE_BUILD_DEMO=OFF -DZEVUDE_BUILD_BENCH=ON >/dev/null
    cmake --build "$tree" --target toolkit_bench -j "$jobs"
  fi
done

if [ -n "$baseline" ]; then
  commit=$(git rev-parse --verify --quiet "${baseline}^{commit}") ||
    { echo "error: $baseline is not a git revision" >&2; exit 2; }
  short=$(git rev-parse --short=12 "$commit")
  dir="build-baseline/$short"
  # The revision's sources, taken once; .complete marks a whole extraction.
  if [ ! -f "$dir/src/.complete" ]; then
    rm -rf "$dir/src"
    mkdir -p "$dir/src"
    git archive "$commit" | tar -x -C "$dir/src"
    touch "$dir/src/.complete"
  fi
  [ -f "$dir/src/CMakeLists.txt" ] && grep -q "add_subdirectory(bench)" "$dir/src/CMakeLists.txt" ||
    { echo "error: $baseline has no benchmark folder to build against" >&2; exit 2; }
  # This tree's benchmark driver, built against the revision's toolkit (the
  # public interface it uses is the same), with the tests' support headers it
  # includes (the FBX 7 record writer); files are copied only when they
  # changed, so an unchanged driver is not rebuilt.
  for folder in bench tests/support; do
    [ -d "$folder" ] || continue
    mkdir -p "$dir/src/$folder"
    for f in "$folder"/*; do
      cmp -s "$f" "$dir/src/$f" || cp "$f" "$dir/src/$f"
    done
  done
  for f in "$dir"/src/bench/*; do
    [ -e "bench/$(basename "$f")" ] || rm -f "$f"
  done
  for type in "${types[@]}"; do
    (
      export CCACHE_BASEDIR="$PWD/$dir/src"
      cmake -S "$dir/src" -B "$dir/$(tree_of "$type")" -DCMAKE_BUILD_TYPE="$type" \
        "${baseline_options[@]}" >/dev/null
      cmake --build "$dir/$(tree_of "$type")" --target toolkit_bench -j "$jobs"
    )
  done
fi

# One run of the benchmark per build type, each against the baseline built
# the same way.
status=0
for type in "${types[@]}"; do
  run=()
  if [ -n "$baseline" ]; then
    run+=(--baseline "$dir/$(tree_of "$type")/bench/toolkit_bench" --baseline-name "$baseline ($short)")
  fi
  echo "==== $type build ===="
  "$(tree_of "$type")/bench/toolkit_bench" "${run[@]}" "${args[@]}" || status=$?
  echo
done
exit "$status"
