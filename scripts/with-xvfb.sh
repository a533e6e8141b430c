#!/usr/bin/env bash
# with-xvfb.sh COMMAND [ARG...]: runs the command on a private X server (Xvfb with
# OpenGL) that starts on a free display and stops afterwards; returns its exit code.
# Xvfb picks the display itself (-displayfd), so runs in parallel never share one.
set -u
work=$(mktemp -d)
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$work/display" \
  2>"$work/log" &
server=$!
trap 'kill "$server" 2>/dev/null; rm -rf "$work"' EXIT
trap 'exit 143' TERM
trap 'exit 130' INT
# A loaded machine (tests in parallel on few cores) can take a while to start it.
for _ in $(seq 1 600); do
  [ -s "$work/display" ] && break
  kill -0 "$server" 2>/dev/null || break
  sleep 0.05
done
if [ ! -s "$work/display" ]; then
  echo "with-xvfb.sh: Xvfb did not start" >&2
  tail -n 20 "$work/log" >&2
  exit 1
fi
export DISPLAY=":$(head -n1 "$work/display")"
"$@"
exit $?
