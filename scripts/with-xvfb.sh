#!/usr/bin/env bash
# with-xvfb.sh COMMAND [ARG...]: runs the command on a private X server (Xvfb with
# OpenGL) that starts on a free display and stops afterwards; returns its exit code.
set -u
fdfile=$(mktemp)
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$fdfile" 2>/dev/null &
server=$!
trap 'kill "$server" 2>/dev/null' EXIT
trap 'exit 143' TERM
trap 'exit 130' INT
for _ in $(seq 1 200); do
  [ -s "$fdfile" ] && break
  kill -0 "$server" 2>/dev/null || break
  sleep 0.05
done
if [ ! -s "$fdfile" ]; then
  echo "with-xvfb.sh: Xvfb did not start" >&2
  kill "$server" 2>/dev/null
  rm -f "$fdfile"
  exit 1
fi
export DISPLAY=":$(head -n1 "$fdfile")"
rm -f "$fdfile"
"$@"
exit $?
