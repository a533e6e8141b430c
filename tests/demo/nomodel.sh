#!/usr/bin/env bash
# nomodel.sh DEMO RESOURCE_DIR: runs the demo with a copy of the resource folder that
# lacks the city model, checks that the loader reports the failed initialisation and the
# load error, that the frames run on (the scene then reports its empty element list),
# presses "q" and expects exit code 1.
set -u
demo=$1
resources=$2
test_name="no-model test"
console_filter='^\[ERROR\] \[Scene\] No elements in scene list$'
source "$(dirname "$0")/demorun.sh"
tree=$(mktemp -d)
for entry in "$resources"/*; do
  [ "$(basename "$entry")" = models ] || ln -s "$entry" "$tree/"
done
mkdir "$tree/models"
start_demo "$demo" "$tree"
trap 'rm -rf "$work" "$tree"' EXIT

wait_for_frames 2
grep -qxF 'Call to KFbxImporter::Initialize() failed.' "$log" || fail "no initialisation failure line"
grep -qxF '[ERROR] An error occured while loading the model...' "$log" || fail "no load error line"
grep -qxF '[ERROR] [Scene] No elements in scene list' "$log" || fail "no empty scene line"

window=$(xdotool search --sync --name '^Quorvale$' | head -n1)
[ -n "$window" ] || fail "no window titled Quorvale"
quit_with_q "$window"
echo "no-model test passed"
