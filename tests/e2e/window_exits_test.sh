#!/usr/bin/env bash
# The ways a window session ends from outside, under Xvfb, each with a
# --record file that must come out whole: a hang-up (SIGHUP), the window
# destroyed by another client, the X connection killed, and a window
# resized past what a replay accepts (recorded clamped, and still
# replayed). Skipped (status 77) where Xvfb or xdotool is missing.
source "$(dirname "${BASH_SOURCE[0]}")/common.bash" "$@"

source "$HERE/xvfb.bash"
start_xvfb 1280x720

# ends HOW STATUS: starts the engine demo recording, lets it run, ends it
# that way and expects that exit status and a saved, replayable file.
ends() {
  local how=$1 want=$2 rec="$WORK/$1.fmk"
  start_app Fraymark --engine-demo --seed 5 --record "$rec"
  sleep 1.5
  case "$how" in
    hangup) kill -HUP "$APID" ;;
    destroyed) xdotool windowclose "$WID" ;;
    disconnected) xdotool windowkill "$WID" ;;
    resized)
      xdotool windowsize "$WID" 9000 800
      sleep 1
      kill -TERM "$APID"
      ;;
  esac
  set +e
  timeout 30 tail --pid="$APID" -f /dev/null
  wait "$APID"
  local status=$?
  set -e
  APID=""
  if grep -q -E 'AddressSanitizer|runtime error:' "$WORK/app.err"; then
    cat "$WORK/app.err" >&2
    fail "$how: sanitizer report"
  fi
  ((status == want)) || { cat "$WORK/app.err" >&2; fail "$how: exit status $status, expected $want"; }
  grep -q -x -F "recording saved: $rec" "$WORK/app.err" || { cat "$WORK/app.err" >&2; fail "$how: the recording was not saved"; }
  # The frames up to the end are in it, and it replays.
  grep -q -E '^step [0-9]+$' "$rec" || { cat "$rec" >&2; fail "$how: no steps were recorded"; }
  local replay
  replay=$(sed -n 's/^#   fraymark --headless --script [^ ]* //p' "$rec")
  # shellcheck disable=SC2086 # the replay line's flags, one word each
  run_fm "$WORK/out" "$WORK/err" --headless --script "$rec" $replay
  expect_status 0 "$how: replaying the recording"
}

ends hangup 0
# Xlib ends the process itself when its window or connection goes (exit
# status 1); the recording is saved on the way out.
ends destroyed 1
ends disconnected 1
ends resized 0
expect_line "$WORK/resized.fmk" "screen 8192 800" "the resized window"
grep -q -F "# the window was 9000 x 800 pixels; recorded as 8192 x 800" "$WORK/resized.fmk" ||
  fail "the clamped size is not noted in the recording"
echo "window exits: ok"
