#!/usr/bin/env bash
# Checks the include layering of the toolkit: every #include "..." in a folder
# may name only its own folder or a folder below it, in this order:
#   core/base core/files core/engine core/model animation scene
#   geometry/layers geometry/deformers geometry/mesh geometry/nurbs geometry
#   character io fbx, then the format folders collada 3ds dxf obj, which may
#   use everything before them and, among themselves, only the pairs listed in
#   FORMAT_PEERS.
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

layers=(core/base core/files core/engine core/model animation scene
        geometry/layers geometry/deformers geometry/mesh geometry/nurbs geometry
        character io fbx collada 3ds dxf obj)
formats=" collada 3ds dxf obj "
# Allowed includes between format folders, as "from:to" words.
FORMAT_PEERS=" "

rank_of() {
  local i
  for i in "${!layers[@]}"; do
    if [[ $1 == "${layers[$i]}" || $1 == "${layers[$i]}"/* ]]; then
      echo "$i"; return
    fi
  done
  echo -1
}

# The subsystem a path belongs to, for the privacy of internal headers.
subsystem_of() {
  echo "${1%%/*}"
}

failures=0
report() {
  echo "$1"
  failures=$((failures + 1))
}

while IFS= read -r file; do
  file=${file#./}
  from_rank=-2   # a top-level file of the toolkit
  [[ $file == */* ]] && from_rank=$(rank_of "$file")
  if [[ $from_rank == -1 ]]; then
    report "$file:1: the folder of this file is not a toolkit layer"
    continue
  fi
  while IFS=: read -r line target; do
    if [[ ! -f $target ]]; then
      if [[ $file == *.h ]]; then
        report "$file:$line: public or internal headers include only toolkit headers and the standard library, not \"$target\""
      fi
      continue
    fi
    [[ $from_rank == -2 ]] && continue
    to_rank=$(rank_of "$target")
    if [[ $to_rank == -1 ]]; then
      report "$file:$line: \"$target\" lies outside the toolkit's layer folders"
      continue
    fi
    from_layer=${layers[$from_rank]}
    to_layer=${layers[$to_rank]}
    if [[ $target == */internal/* && $(subsystem_of "$target") != $(subsystem_of "$file") ]]; then
      report "$file:$line: \"$target\" is internal to $(subsystem_of "$target")/"
    elif [[ $to_layer != "$from_layer" && $formats == *" $to_layer "* && $formats == *" $from_layer "* ]]; then
      if [[ $FORMAT_PEERS != *" $from_layer:$to_layer "* ]]; then
        report "$file:$line: format folder $from_layer/ may not include \"$target\" of format folder $to_layer/"
      fi
    elif ((to_rank > from_rank)); then
      report "$file:$line: $from_layer/ may not include \"$target\" of $to_layer/, which rests on it"
    fi
  done < <(awk '/^[ \t]*#[ \t]*include[ \t]*"/ {
             s = $0; sub(/^[^"]*"/, "", s); sub(/".*$/, "", s); print FNR ":" s }' "$file")
done < <(find . -type f \( -name '*.h' -o -name '*.cpp' -o -name '*.c' \) | LC_ALL=C sort)

if ((failures > 0)); then
  echo "include layering: $failures broken rule(s)"
  exit 1
fi
echo "include layering: every include follows the layer order"
