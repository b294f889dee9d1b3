#!/usr/bin/env bash
# Script errors against the engine demo scene (--engine-demo): status 2, one line
# "script:LINE: message" on stderr, and the lines before it ran.
source "$(dirname "${BASH_SOURCE[0]}")/common.bash" "$@"

cd "$WORK"
# check_error SCRIPT EXPECTED_STDERR
check_error() {
  printf '%b' "$1" >bad.fmk
  run_fm "$WORK/out" "$WORK/err" --headless --script bad.fmk --engine-demo
  expect_status 2 "script '$1'"
  [[ "$(cat "$WORK/err")" == "$2" ]] || fail "script '$1': expected '$2', got '$(cat "$WORK/err")'"
}

# Malformed lines are found before anything runs.
check_error 'step 1\nfly away\n' 'script:2: unknown command "fly"'
check_error '# comment\n\nstep\n' 'script:3: step: missing arguments (usage: step N)'
check_error 'step ten\n' 'script:1: step: expected a frame count from 0 to 10000000, got "ten"'
check_error 'stick middle 0 0\n' 'script:1: stick: expected left or right, got "middle"'
check_error 'touch 10\n' 'script:1: touch: missing arguments (usage: touch X Y)'
check_error 'print "Box 1 body velocity\n' 'script:1: print: unterminated string'
check_error 'dump a.json b.json\n' 'script:1: dump: unexpected "b.json" (usage: dump [FILE.json])'
[[ ! -s "$WORK/out" ]] || fail "a malformed script ran: $(cat "$WORK/out")"

# Errors found when the line runs.
check_error 'print Floor transform layer\nprint Nobody transform position\nprint Floor transform tag\n' \
  'script:2: unknown object "Nobody"'
expect_line "$WORK/out" "Floor.transform.layer = 10" "the line before the error ran"
grep -q -F "Floor.transform.tag" "$WORK/out" && fail "the line after the error ran"
check_error 'print "Box 1" wings span\n' 'script:1: unknown component "wings" on "Box 1"'
check_error 'print "Box 1" body span\n' 'script:1: unknown field "span" of body'
check_error 'set "Box 1" transform position (1, x)\n' \
  "script:1: bad value for transform.position: expected a tuple like (1, 2), got '(1, x)'"
check_error 'set Title text text 物理\n' \
  "script:1: bad value for text.text: expected a quoted string, got '物理'"
check_error 'set "Demo Manager" DemoStats title Nobody\n' \
  'script:1: bad value for DemoStats.title: unknown object Nobody'
check_error 'set "Demo Manager" DemoStats title Floor\n' \
  'script:1: bad value for DemoStats.title: object "Floor" has no text'
check_error 'set "Demo Manager" DemoStats soundsPlayed 3\n' 'script:1: DemoStats.soundsPlayed is read-only'
check_error 'tap "Box 9"\n' 'script:1: unknown object "Box 9"'
check_error 'print #nothing transform name\n' 'script:1: no shown object has the tag "nothing"'
check_error 'print * wings span\n' 'script:1: no object carries the component "wings"'
check_error 'load 9\n' 'script:1: unknown scene 9'
printf 'screenshot no/such/dir/x.png\n' >bad.fmk
run_fm "$WORK/out" "$WORK/err" --headless --script bad.fmk --engine-demo
expect_status 2 "screenshot into a missing folder"
grep -q -x -E 'script:1: cannot write "no/such/dir/x.png": .+' "$WORK/err" ||
  fail "screenshot into a missing folder: $(cat "$WORK/err")"
check_error 'dump no/such/dir/x.json\n' 'script:1: cannot write "no/such/dir/x.json"'
check_error 'step 10\ngrant\n' 'script:2: no rewarded video is pending'
echo "runner errors: ok"
