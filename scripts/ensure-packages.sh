#!/usr/bin/env bash
# ensure_packages PKG...: installs the Debian packages that are missing.
# Runs `apt-get update` once per call when anything is missing; needs root.
ensure_packages() {
  local missing=()
  local p
  for p in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
      missing+=("$p")
    fi
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing missing packages: ${missing[*]}"
  local sudo=""
  if [ "$(id -u)" -ne 0 ]; then
    if command -v sudo >/dev/null 2>&1; then sudo="sudo"; else
      echo "error: packages missing (${missing[*]}) and not running as root" >&2
      return 1
    fi
  fi
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# Build tools (lld: the faster linker) and the toolkit's libraries.
TOOLKIT_PACKAGES=(cmake ninja-build g++ lld pkg-config ccache libgtest-dev
  zlib1g-dev libdeflate-dev libxml2-dev libxml2-utils libtiff-dev nettle-dev libtinygltf-dev
  libpng-dev)
# clang with its run-time libraries (the sanitizers', libFuzzer), which Debian
# only recommends: ./test.sh compiles the sanitized test tree with it,
# scripts/fuzz.sh the fuzzers.
CLANG_PACKAGES=(clang libclang-rt-dev)
# What the demo and its platform stand-ins need, Xvfb for headless runs and xdotool
# for the smoke test's key press.
DEMO_PACKAGES=(freeglut3-dev libglew-dev libglu1-mesa-dev libgl1-mesa-dev libgl1-mesa-dri
  libdevil-dev libsdl2-mixer-dev xvfb xdotool)
