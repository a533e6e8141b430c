#!/usr/bin/env bash
# Builds the demo (Release, in build-release/) and runs it. Its arguments go to the
# demo: a mode word, a width and a height ("fullscreen 1024 768" for the full-screen
# mode, any other word for a window); without them the window is 800 by 600. Installs
# what it needs on Debian 12 when missing. Without a DISPLAY the demo runs on a
# virtual X server (Xvfb); without a sound device it plays through SDL's silent dummy
# driver.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/ensure-packages.sh
ensure_packages "${TOOLKIT_PACKAGES[@]}" "${DEMO_PACKAGES[@]}"

source scripts/release-tree.sh
build_release_tree demo

# A sound server of the session, or an ALSA playback device.
has_sound_device() {
  local runtime="${XDG_RUNTIME_DIR:-/run/user/$(id -u)}"
  [ -n "${PULSE_SERVER:-}" ] && return 0
  [ -S "$runtime/pulse/native" ] || [ -S "$runtime/pipewire-0" ] && return 0
  compgen -G "/dev/snd/pcmC*D*p" >/dev/null
}

if [ -z "${SDL_AUDIODRIVER:-}" ] && ! has_sound_device; then
  echo "No sound device found: the music plays through SDL's silent dummy driver."
  export SDL_AUDIODRIVER=dummy
fi

# The demo reads its resources from ../../resource, so it runs from build-release/demo/.
cd build-release/demo
if [ -z "${DISPLAY:-}" ]; then
  echo "No DISPLAY: running the demo on a virtual X server (Xvfb)."
  exec ../../scripts/with-xvfb.sh ./demo "$@"
fi
exec ./demo "$@"
