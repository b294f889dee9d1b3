#!/usr/bin/env bash
# The preferences across runs: the engine demo's launch counter is stored and
# read back; a damaged or unusable preferences file gives a clear log
# line, the defaults, and no crash.
source "$(dirname "${BASH_SOURCE[0]}")/common.bash" "$@"

cd "$WORK"
PREFS="$FRAYMARK_DATA_DIR/prefs.txt"
printf 'print "Demo Manager" DemoStats launches\n' >launches.fmk

launches() {
  run_fm "$WORK/out" "$WORK/err" --headless --script launches.fmk --engine-demo
  expect_status 0 "$1"
  value_of "$WORK/out" "Demo Manager.DemoStats.launches"
}

[[ "$(launches "first run")" == 1 ]] || fail "first run: launch count is not 1"
[[ -f "$PREFS" ]] || fail "no preferences file at $PREFS"
[[ "$(launches "second run")" == 2 ]] || fail "second run: the count was not kept"

# damaged CONTENT REASON: the file holds CONTENT; the run logs REASON,
# counts from the default and keeps the damaged file beside the new one.
damaged() {
  rm -f "$PREFS.damaged"
  printf '%b' "$1" >"$PREFS"
  [[ "$(launches "damaged prefs ($2)")" == 1 ]] || fail "damaged prefs ($2): not counted from 0"
  expect_line "$WORK/out" "log> preferences file $PREFS unreadable ($2); using defaults; the next save keeps it as $PREFS.damaged" \
    "damaged prefs ($2)"
  cmp -s <(printf '%b' "$1") "$PREFS.damaged" || fail "damaged prefs ($2): the damaged file was not kept"
  # The run wrote a sound file again.
  [[ "$(launches "after damaged prefs ($2)")" == 2 ]] || fail "after damaged prefs ($2): count lost"
}
damaged 'garbage\x00\xff\n' "missing header"
damaged 'fraymark-prefs 1\ni demo.launches=7\n' "missing end line"
damaged 'fraymark-prefs 1\ni demo.launches=7\nend 1 0000000000000000\n' "checksum mismatch"
damaged 'fraymark-prefs 1\ni demo.launches=seven\nend 1 0\n' "bad int value"
head -c 100000 /dev/urandom >"$PREFS"
run_fm "$WORK/out" "$WORK/err" --headless --script launches.fmk --engine-demo
expect_status 0 "random bytes as prefs"
grep -q -F "log> preferences file $PREFS unreadable (" "$WORK/out" || fail "random bytes: no log line"

# A folder where the file should be: nothing can be read or saved, and
# both are said.
rm -f "$PREFS"
mkdir -p "$PREFS"
run_fm "$WORK/out" "$WORK/err" --headless --script launches.fmk --engine-demo
expect_status 0 "a folder as prefs"
expect_line "$WORK/out" "log> preferences file $PREFS unreadable (not a regular file); using defaults" \
  "a folder as prefs"
grep -q -F "log> preferences not saved to $PREFS (" "$WORK/out" || fail "a folder as prefs: no save warning"
expect_line "$WORK/out" "Demo Manager.DemoStats.launches = 1" "a folder as prefs"
echo "prefs: ok"
