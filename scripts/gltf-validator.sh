#!/usr/bin/env bash
# Installs the Khronos glTF validator (the npm package gltf-validator, one
# pinned version) into a cache folder outside the tree, with the machine's
# Node (Debian's nodejs and npm when missing), unless it is there already;
# prints the folder (the one holding node_modules/). The glTF tests run it
# over every file they write (tests/gltf/validate.js).
#
#   scripts/gltf-validator.sh            # install if missing, print the folder
#
# ZEVUDE_GLTF_VALIDATOR_DIR picks the folder (default:
# ${XDG_CACHE_HOME:-$HOME/.cache}/zevude/gltf-validator-VERSION).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/ensure-packages.sh
version=2.0.0-dev.3.10
dir=${ZEVUDE_GLTF_VALIDATOR_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/zevude/gltf-validator-$version}
if ! command -v node >/dev/null 2>&1 || ! command -v npm >/dev/null 2>&1; then
  ensure_packages nodejs npm >&2
fi
if [ ! -f "$dir/node_modules/gltf-validator/package.json" ]; then
  mkdir -p "$dir"
  # Quiet, without audit or funding requests: one package and no others.
  npm install --prefix "$dir" --no-audit --no-fund --no-save --loglevel=error \
    "gltf-validator@$version" >&2
fi
echo "$dir"
