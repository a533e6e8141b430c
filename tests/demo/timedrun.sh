#!/usr/bin/env bash
# timedrun.sh DEMO RESOURCE_DIR PICTURE_CHECK: runs the demo for a timed run of 2 s of
# flight, as demo.sh does without a display, and checks that it ends by itself with exit
# code 0, prints the frame rate and saves its last frame as a PNG picture of the
# window's size that shows what was drawn (PICTURE_CHECK reads it: not of one colour).
set -u
demo=$1
resources=$2
picture_check=$3
test_name="timed-run test"
source "$(dirname "$0")/demorun.sh"
export ZEVUDE_DEMO_RUN_SECONDS=2
picture_dir=$(mktemp -d)
export ZEVUDE_DEMO_LAST_FRAME="$picture_dir/last-frame.png"
start_demo "$demo" "$resources" window 320 240
trap 'rm -rf "$work" "$picture_dir"' EXIT

wait_for_exit 1200 "by itself" 0
grep -qE '^Ran [0-9.]+ s of flight: [0-9]+ frames, [0-9.e+-]+ frames per second$' "$log" ||
  fail "no frame-rate summary"
grep -qxF "Last frame saved as $ZEVUDE_DEMO_LAST_FRAME" "$log" || fail "no line naming the picture"
# A PNG file: its signature, then the header chunk with the width and the height.
signature=$(head -c 8 "$ZEVUDE_DEMO_LAST_FRAME" | od -An -tx1 | tr -d ' \n')
[ "$signature" = 89504e470d0a1a0a ] || fail "the picture is no PNG file"
size=$(dd if="$ZEVUDE_DEMO_LAST_FRAME" bs=1 skip=16 count=8 2>/dev/null | od -An -tu1 | tr -s ' ' | sed 's/^ //')
[ "$size" = "0 0 1 64 0 0 0 240" ] || fail "the picture is not 320 by 240 (header bytes: $size)"
# The frame the demo drew, not a blank one.
! grep -q '^Warning: the last frame is blank' "$log" || fail "the demo calls its last frame blank"
checked=$("$picture_check" "$ZEVUDE_DEMO_LAST_FRAME" 320 240) || fail "the picture: $checked"
echo "the picture: $checked"
echo "timed-run test passed"
