#!/usr/bin/env bash
# smoke.sh DEMO RESOURCE_DIR SIZE [LINE [ARG...]]: runs the demo with the ARGs for a few
# seconds on the current X display with silent audio, checks its console output (the
# model loader's report of the city model, the OpenGL and framebuffer lines, and the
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
source "$(dirname "$0")/demorun.sh"
start_demo "$demo" "$resources" "$@"

# Frames must run for a while.
wait_for_frames 3
grep -q '^glGetString() Information:$' "$log" || fail "no OpenGL information block"
for field in GL_VENDOR GL_RENDERER GL_VERSION GL_EXTENSIONS; do
  grep -q "^  $field *: " "$log" || fail "no $field line"
done
grep -q '^MRT FBO: FRAMEBUFFER_COMPLETE$' "$log" || fail "MRT framebuffer not complete"
grep -q '^Render FBO: FRAMEBUFFER_COMPLETE$' "$log" || fail "render framebuffer not complete"

[ -z "$line" ] || grep -qxF "$line" "$log" || fail "no line: $line"

# The city model: one report block per mesh, each with its counts, materials and textures.
grep -qxF '[FBX] Model Path: ../../resource/models/city.fbx' "$log" || fail "no model path line"
meshes=$(sed -n 's/^numChildren:\([0-9]*\)$/\1/p' "$log")
[ -n "$meshes" ] && [ "$meshes" -gt 0 ] || fail "no numChildren line"
[ "$(grep -c '^\[FBX\] Childs: [0-9]*$' "$log")" -eq "$meshes" ] || fail "not one Childs line per child"
for pattern in '^\[FBX\] Child is a mesh$' '^\[FBX\] Polygons:[[:space:]]*[1-9][0-9]*$' \
    '^\[FBX\] Vertices:[[:space:]]*[1-9][0-9]*$' '^\[FBX\] Control Points: [1-9][0-9]*$' \
    '^\[FBX\] Texture Coordinates: [1-9][0-9]*$' '^\[FBX\] Texture Layers:[[:space:]]1$' \
    '^\[FBX\] Materials on layer 0: $' '^\[FBX\]   Shading Model: phong$' \
    '^\[FBX\] Diffuse Texture Name: \.\./\.\./resource/models/[a-z]*\.png$' \
    '^\[FBX\] BumpMap Texture Name: \.\./\.\./resource/models/[a-z]*_relief\.png$'; do
  [ "$(grep -c "$pattern" "$log")" -eq "$meshes" ] || fail "not $meshes lines matching $pattern"
done
! grep -q '^\[ERROR\]' "$log" || fail "error lines: $(grep '^\[ERROR\]' "$log" | sort -u | head -n 3)"

window=$(xdotool search --sync --name '^Quorvale$' | head -n1)
[ -n "$window" ] || fail "no window titled Quorvale"
geometry=$(xdotool getwindowgeometry "$window" | sed -n 's/^ *Geometry: //p')
[ "$geometry" = "$size" ] || fail "window of $geometry instead of $size"
quit_with_q "$window"
echo "smoke test passed: $(grep -c '^FPS: ' "$log") frame-rate lines, exit code 1"
