#!/usr/bin/env bash
# Builds the demo (Release, in build-release/) and runs it. Its arguments go to the
# demo: a mode word, a width and a height ("fullscreen 1024 768" for the full-screen
# mode, any other word for a window); without them the window is 800 by 600. Installs
# what it needs on Debian 12 when missing. Without a sound device the demo plays
# through SDL's silent dummy driver.
#
# Without a DISPLAY (no keys can reach the demo there) it runs on a virtual X server
# (Xvfb) and ends by itself: it flies once (120 s, or the seconds that --seconds N
# gives), saves the last frame as build-release/demo/last-frame.png, prints the frame
# rate and exits 0. Its console (model statistics, OpenGL details) goes to
# build-release/demo/console.log; --verbose shows it as it comes instead.
set -euo pipefail
cd "$(dirname "$0")"

seconds=120
verbose=0
while [ $# -gt 0 ]; do
  case "$1" in
    --seconds) seconds=${2:?--seconds needs a number of seconds}; shift 2 ;;
    --verbose) verbose=1; shift ;;
    *) break ;;
  esac
done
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
  echo "No DISPLAY: flying ${seconds} s on a virtual X server (Xvfb), then saving the last frame."
  export ZEVUDE_DEMO_RUN_SECONDS="$seconds" ZEVUDE_DEMO_LAST_FRAME="$PWD/last-frame.png"
  if [ "$verbose" = 1 ]; then
    exec ../../scripts/with-xvfb.sh ./demo "$@"
  fi
  status=0
  ../../scripts/with-xvfb.sh ./demo "$@" >console.log 2>&1 || status=$?
  grep -E "^(Ran |Last frame |Warning|Error)" console.log || true
  [ "$status" -eq 0 ] || echo "The demo ended with exit code $status; its console is in $PWD/console.log."
  exit "$status"
fi
exec ./demo "$@"
