# demorun.sh: shared steps of the scripts that run the whole demo (source it).
#   start_demo DEMO RESOURCE_DIR [ARG...]: runs the demo with the ARGs in the background
#     from a folder where "../../resource" is RESOURCE_DIR; sets work (a temporary folder,
#     removed at exit), log (its console) and pid.
#   fail TEXT: prints the text and the console (set console_filter to a grep -v pattern
#     to leave lines out), kills the demo and exits 1.
#   quit_with_q WINDOW: presses "q" and checks that the demo ends with exit code 1.
#   wait_for_exit TENTHS WHEN STATUS: waits up to TENTHS tenths of a second for the demo
#     to end, failing ("did not end WHEN") when it runs on or ends with another status.
#   wait_for_frames N: waits until the console holds N frame-rate lines (about 0.75 s
#     apart), failing when the demo ends first or no frame-rate line comes at all.
start_demo() {
  local demo=$1 resources=$2
  shift 2
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  mkdir -p "$work/run/here"
  ln -s "$resources" "$work/resource"
  log="$work/console.log"
  (cd "$work/run/here" && exec "$demo" "$@") >"$log" 2>&1 &
  pid=$!
}

fail() {
  echo "$test_name failed: $1"
  echo "---- demo console ----"
  grep -v "${console_filter:-^\$^}" "$log" | tail -n 80
  kill -9 "$pid" 2>/dev/null
  exit 1
}

quit_with_q() {
  xdotool key --window "$1" q 2>/dev/null
  wait_for_exit 100 "on q" 1
}

wait_for_exit() {
  for _ in $(seq 1 "$1"); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$pid" 2>/dev/null && fail "the demo did not end $2"
  wait "$pid"
  local status=$?
  [ "$status" -eq "$3" ] || fail "exit code $status instead of $3"
}

wait_for_frames() {
  for _ in $(seq 1 600); do
    [ "$(grep -c '^FPS: ' "$log")" -ge "$1" ] && break
    kill -0 "$pid" 2>/dev/null || fail "the demo ended early"
    sleep 0.1
  done
  grep -q '^FPS: ' "$log" || fail "no frame-rate lines"
}
