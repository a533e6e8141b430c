#!/usr/bin/env bash
# with-xvfb.sh COMMAND [ARG...]: runs the command on a private X server (Xvfb with
# OpenGL) that starts on a free display and stops afterwards; returns its exit code.
# Xvfb picks the display itself (-displayfd), so runs in parallel never share one.
# TERM, INT and HUP sent to this script are passed on to the command, and the server
# stops with it.
set -u
work=$(mktemp -d)
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$work/display" \
  2>"$work/log" &
server=$!
trap 'kill "$server" 2>/dev/null; rm -rf "$work"' EXIT
trap 'exit 143' TERM
trap 'exit 130' INT
trap 'exit 129' HUP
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

# The command runs as a child that the script waits for: bash runs a trap only between
# commands, so a command in the foreground would keep a signal from being handled until
# it ended by itself. The child keeps the standard input and the default actions of
# INT and QUIT (which a background command would otherwise ignore).
( trap - INT QUIT; exec "$@" ) <&0 &
child=$!
trap 'kill -TERM "$child" 2>/dev/null' TERM
trap 'kill -INT "$child" 2>/dev/null' INT
trap 'kill -HUP "$child" 2>/dev/null' HUP
status=0
wait "$child" || status=$?
# A signal ends the wait early: wait again until the command itself has ended.
while kill -0 "$child" 2>/dev/null; do
  status=0
  wait "$child" || status=$?
done
exit "$status"
