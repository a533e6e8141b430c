#!/usr/bin/env bash
# smoke.sh DEMO RESOURCE_DIR SIZE [LINE [ARG...]]: runs the demo with the ARGs for a few
# seconds on the current X display with silent audio, checks its console output (and the
# LINE, when not empty), that its window "Quorvale" has the SIZE (as 800x600), presses
# "q" and expects exit code 1.
set -u
demo=$1
resources=$2
size=$3
line=${4:-}
shift 3
[ $# -gt 0 ] && shift
test_name="smoke test"
console_filter='^\[ERROR\] \[Scene\] No elements in scene list$'
source "$(dirname "$0")/demorun.sh"
start_demo "$demo" "$resources" "$@"

# Frames must run for a while: wait for a few frame-rate lines (about 0.75 s apart).
for _ in $(seq 1 600); do
  [ "$(grep -c '^FPS: ' "$log")" -ge 3 ] && break
  kill -0 "$pid" 2>/dev/null || fail "the demo ended early"
  sleep 0.1
done
grep -q '^FPS: ' "$log" || fail "no frame-rate lines"
grep -q '^glGetString() Information:$' "$log" || fail "no OpenGL information block"
for field in GL_VENDOR GL_RENDERER GL_VERSION GL_EXTENSIONS; do
  grep -q "^  $field *: " "$log" || fail "no $field line"
done
grep -q '^MRT FBO: FRAMEBUFFER_COMPLETE$' "$log" || fail "MRT framebuffer not complete"
grep -q '^Render FBO: FRAMEBUFFER_COMPLETE$' "$log" || fail "render framebuffer not complete"

[ -z "$line" ] || grep -qxF "$line" "$log" || fail "no line: $line"

window=$(xdotool search --sync --name '^Quorvale$' | head -n1)
[ -n "$window" ] || fail "no window titled Quorvale"
geometry=$(xdotool getwindowgeometry "$window" | sed -n 's/^ *Geometry: //p')
[ "$geometry" = "$size" ] || fail "window of $geometry instead of $size"
quit_with_q "$window"
echo "smoke test passed: $(grep -c '^FPS: ' "$log") frame-rate lines, exit code 1"
