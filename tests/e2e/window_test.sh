#!/usr/bin/env bash
# The real window under Xvfb: start the binary in the engine demo
# (--engine-demo), drag the demo body with a real mouse drag through X
# input (xdotool), take screenshots through the
# app (SIGUSR1) and check that they show the Chinese title and that the
# body moved. Skipped (status 77) where Xvfb or xdotool is missing.
source "$(dirname "${BASH_SOURCE[0]}")/common.bash" "$@"

source "$HERE/xvfb.bash"
CHECKER="$(dirname "$BIN")/fraymark_tests"
[[ -x "$CHECKER" ]] || fail "no fraymark_tests next to $BIN to check the screenshots"

start_xvfb 1280x720
start_app Fraymark --engine-demo --seed 7 --record "$WORK/rec.fmk"

sleep 2  # the boxes fall and settle
shoot before.png

# Drag on the left half: the joystick comes up under the pointer, and the
# pointer pulled 100 pixels right holds it at full reach.
xdotool mousemove --window "$WID" 320 520 mousedown 1
for i in $(seq 1 10); do
  xdotool mousemove --window "$WID" $((320 + 10 * i)) 520
  sleep 0.03
done
sleep 0.8
xdotool mouseup 1
sleep 0.5
shoot after.png

stop_app

read -r w h <<<"$(png_size "$WORK/after.png")"
[[ "$w $h" == "1280 720" ]] || fail "screenshot is ${w}x${h}, expected 1280x720"
grep -q -F "落地: " "$WORK/app.err" || fail "no landing was logged"
grep -q -x -F "演示第 1 次启动" "$WORK/app.err" || fail "the launch was not counted"
[[ -f "$FRAYMARK_DATA_DIR/prefs.txt" ]] || fail "no preferences were written"
grep -q -F "demo.launches=1" "$FRAYMARK_DATA_DIR/prefs.txt" || fail "the launch count was not stored"

# The recording replays headless: the drag came through the joystick.
grep -q -x -F "recording saved: $WORK/rec.fmk" "$WORK/app.err" || fail "the recording was not saved"
grep -q -E '^stick left 0\.2[0-9]* ' "$WORK/rec.fmk" || { cat "$WORK/rec.fmk" >&2; fail "no drag in the recording"; }
grep -q -x 'release left' "$WORK/rec.fmk" || fail "no release in the recording"
# The press lands at x 320, or a little further right when the first
# move comes within the same frame.
grep -q -E '^touch (3[2-9][0-9]|4[0-2][0-9])(\.[0-9]+)? 520$' "$WORK/rec.fmk" || { cat "$WORK/rec.fmk" >&2; fail "the mouse press is not in the recording"; }
replay=$(sed -n 's/^#   fraymark --headless --script [^ ]* //p' "$WORK/rec.fmk")
# The replay starts where the session did.
[[ "$replay" == "--seed 7 --screen 1280 720 --engine-demo" ]] || fail "replay line: $replay"
{
  cat "$WORK/rec.fmk"
  echo 'print Dragged transform position'
} >"$WORK/replay.fmk"
rm -rf "$FRAYMARK_DATA_DIR"
# shellcheck disable=SC2086 # the replay line's flags, one word each
run_fm "$WORK/out" "$WORK/err" --headless --script "$WORK/replay.fmk" $replay
expect_status 0 "replaying the recording"
pos=$(value_of "$WORK/out" "Dragged.transform.position")
float_between "$(x_of "$pos")" 0 7.8 "the dragged body's x in the replay"

set +e
FRAYMARK_WINDOW_SHOTS="$WORK" "$CHECKER" --gtest_filter='DemoScreenshots.*' >"$WORK/check.log" 2>&1
STATUS=$?
set -e
if ((STATUS != 0)) || ! grep -q '\[  PASSED  \] 1 test' "$WORK/check.log"; then
  cat "$WORK/check.log" >&2
  mkdir -p "${TMPDIR:-/tmp}/fraymark-window-failure"
  cp "$WORK"/*.png "${TMPDIR:-/tmp}/fraymark-window-failure/" 2>/dev/null || true
  fail "the window screenshots do not show the demo as expected (kept in ${TMPDIR:-/tmp}/fraymark-window-failure)"
fi
echo "window: ok"
