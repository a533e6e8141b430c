#!/usr/bin/env bash
# tuning.sh DEMO RESOURCE_DIR: runs the demo in a small window on the current X display
# with silent audio, waits for the pass timing blocks of frames 65 and 130, then pauses,
# goes back to time 0 and presses the tuning keys one at a time, checking the exact line
# each prints; "q" must end the demo with exit code 1.
set -u
demo=$1
resources=$2
test_name="tuning test"
console_filter='^\[ERROR\] \[Scene\] No elements in scene list$'
source "$(dirname "$0")/demorun.sh"
start_demo "$demo" "$resources" window 320 240

blocks() { grep -c '^Depth Pass:     [0-9]*\.[0-9]\{8\}$' "$log"; }
for _ in $(seq 1 600); do
  [ "$(blocks)" -ge 2 ] && break
  kill -0 "$pid" 2>/dev/null || fail "the demo ended early"
  sleep 0.1
done
[ "$(blocks)" -ge 2 ] || fail "no two pass timing blocks"
# Each block: six labelled figures with eight decimals, then an empty line.
grep -A6 '^Depth Pass:' "$log" | head -n 7 >"$work/block"
labels=$(sed -n 's/^\([A-Za-z -]*:\) *[0-9]*\.[0-9]\{8\}$/\1/p' "$work/block" | tr '\n' '|')
[ "$labels" = "Depth Pass:|Material Pass:|Lighting Stage:|Anti-Alias:|Depth Of Field:|Bloom:|" ] ||
  fail "pass timing block reads: $(cat "$work/block")"
[ -z "$(sed -n 7p "$work/block")" ] || fail "no empty line after the timing block"

window=$(xdotool search --sync --name '^Quorvale$' | head -n1)
[ -n "$window" ] || fail "no window titled Quorvale"
press() { xdotool key --window "$window" "$1" 2>/dev/null; }
# Paused at time 0 the focus path gives distance 15 and range 20. Neither key prints;
# the wait lets the idle step after them set the focus from the path at time 0.
press space
sleep 0.5
press r
sleep 1
expected=(
  "plus:changed AA weight to 0.9"
  "minus:changed AA weight to 0.8"
  "comma:relief depth: 0.07"
  "period:relief depth: 0.075"
  "7:changed bloom factor to 1"
  "8:changed bloom factor to 1.25"
  "u:focus distance: 15.25"
  "z:focus distance: 14.75"
  "o:focus range: 20.25"
  "i:focus range: 19.75"
)
for entry in "${expected[@]}"; do
  key=${entry%%:*}
  line=${entry#*:}
  before=$(grep -cxF "$line" "$log")
  press "$key"
  # A slow frame delays the line. Once it is there, the idle step of the same turn of
  # the main loop runs before the next key is read, and sets the focus again.
  for _ in $(seq 1 100); do
    [ "$(grep -cxF "$line" "$log")" -gt "$before" ] && break
    sleep 0.1
  done
  [ "$(grep -cxF "$line" "$log")" -gt "$before" ] || fail "key $key did not print: $line"
done

quit_with_q "$window"
echo "tuning test passed: $(blocks) timing blocks, ${#expected[@]} tuning lines"
