#!/usr/bin/env bash
# Checks the include layering of the toolkit: every #include "..." in a folder
# may name only its own folder or a folder below it, in this order:
#   core/base core/files core/engine core/model animation scene
#   geometry/layers geometry/deformers geometry/mesh geometry/nurbs geometry
#   character io/files io/images io/options io/plugins io fbx, then the format
#   folders collada 3ds dxf obj gltf, which may use everything before them and,
#   among themselves, only the pairs listed in FORMAT_PEERS. Other sub-folders
#   of a layer (scene/nodes, 3ds/ftk ...) belong to their layer.
# Files directly in the toolkit folder (the registration that starts every
# subsystem, the umbrella header) may include any toolkit header.
# Headers under a folder named "internal" are private to their subsystem.
# Platform headers (not found under the toolkit folder) may be included by
# .cpp files only.
# Usage: check-layering.sh TOOLKIT_DIR
# Prints one line per broken rule (file:line: rule) and exits 1 when any.
set -u
toolkit=${1:?usage: check-layering.sh TOOLKIT_DIR}
cd "$toolkit" || exit 2

# Allowed includes between format folders, as "from:to" words.
FORMAT_PEERS=""

files=$(find . -type f \( -name '*.h' -o -name '*.cpp' -o -name '*.c' \) | sed 's|^\./||' | LC_ALL=C sort)
# One awk pass: the file list first (what exists), then every source file.
# shellcheck disable=SC2086
printf '%s\n' "$files" | awk -v peers=" $FORMAT_PEERS " '
  BEGIN {
    n = split("core/base core/files core/engine core/model animation scene geometry/layers geometry/deformers geometry/mesh geometry/nurbs geometry character io/files io/images io/options io/plugins io fbx collada 3ds dxf obj gltf", layers, " ")
    formats = " collada 3ds dxf obj gltf "
    failures = 0
  }
  function rank_of(path,   i) {
    for (i = 1; i <= n; i++) {
      if (path == layers[i] || index(path, layers[i] "/") == 1) return i
    }
    return 0
  }
  function subsystem_of(path) { sub(/\/.*/, "", path); return path }
  function report(text) { print text; failures++ }
  NR == FNR { exists[$0] = 1; next }
  FNR == 1 {
    file = FILENAME
    from = (file ~ /\//) ? rank_of(file) : -1
    if (from == 0) report(file ":1: the folder of this file is not a toolkit layer")
  }
  /^[ \t]*#[ \t]*include[ \t]*"/ {
    if (from == 0) next
    target = $0
    sub(/^[^"]*"/, "", target); sub(/".*$/, "", target)
    if (!(target in exists)) {
      if (file ~ /\.h$/) report(file ":" FNR ": public or internal headers include only toolkit headers and the standard library, not \"" target "\"")
      next
    }
    if (from == -1) next
    to = rank_of(target)
    if (to == 0) { report(file ":" FNR ": \"" target "\" lies outside the toolkit'"'"'s layer folders"); next }
    fl = layers[from]; tl = layers[to]
    if (target ~ /(^|\/)internal\// && subsystem_of(target) != subsystem_of(file)) {
      report(file ":" FNR ": \"" target "\" is internal to " subsystem_of(target) "/")
    } else if (tl != fl && index(formats, " " tl " ") && index(formats, " " fl " ")) {
      if (!index(peers, " " fl ":" tl " ")) report(file ":" FNR ": format folder " fl "/ may not include \"" target "\" of format folder " tl "/")
    } else if (to > from) {
      report(file ":" FNR ": " fl "/ may not include \"" target "\" of " tl "/, which rests on it")
    }
  }
  END {
    if (failures > 0) { print "include layering: " failures " broken rule(s)"; exit 1 }
    print "include layering: every include follows the layer order"
  }
' - $files
