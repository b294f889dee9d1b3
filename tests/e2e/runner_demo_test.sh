#!/usr/bin/env bash
# The scripted runner against the engine demo scene (--engine-demo):
# every command, what the demo shows through them, the JSON dump, the
# screenshot, and the same seed giving the same run.
source "$(dirname "${BASH_SOURCE[0]}")/common.bash" "$@"

mkdir -p "$WORK/run"
cd "$WORK/run"
run_fm "$WORK/out" "$WORK/err" --headless --script "$HERE/demo_commands.fmk" --engine-demo
expect_status 0 "demo_commands.fmk"
[[ ! -s "$WORK/err" ]] || fail "stderr is not empty: $(cat "$WORK/err")"
OUT="$WORK/out"

# Start-up: the demo starts on its own (no menu, no host bridge) before the
# first command; the launch is counted and logged, and the host is told
# once the scene starts.
mapfile -t start < <(sed -n 1p "$OUT")
[[ "${start[0]}" == "log> 演示第 1 次启动" ]] || fail "first line: ${start[0]}"
! grep -q "host> GetName" "$OUT" || fail "the menu's host bridge was built"
expect_line "$OUT" "Main Camera.camera.halfHeight = 5" "print a camera field"
expect_line "$OUT" "Dragged.transform.position = (-4, -2.9, 0)" "the dragged body's start"
expect_line "$OUT" "Left Joystick Base.transform.active = false" "joystick graphics start hidden"
expect_line "$OUT" "host> DemoReady 1" "outgoing host call"

# Falling boxes land: contacts, clicks and log lines.
landings=$(value_of "$OUT" "Demo Manager.DemoStats.landings")
sounds=$(value_of "$OUT" "Demo Manager.DemoStats.soundsPlayed")
((landings >= 5)) || fail "only $landings landings after 100 frames"
((sounds == landings)) || fail "$sounds clicks for $landings landings"
for body in "Box 1" "Box 2" "Box 3" "Ball 1" "Ball 2"; do
  expect_line "$OUT" "log> 落地: $body" "landing of $body"
done
v=$(value_of "$OUT" "Box 1.body.velocity")
float_between "$(x_of "$v")" -0.05 0.05 "Box 1 at rest (x)"
float_between "$(y_of "$v")" -0.05 0.05 "Box 1 at rest (y)"

# The stick at (0.25, 0) for 25 frames of 0.02 s at speed 40: 5 units right.
pos=$(grep -F "Dragged.transform.position = " "$OUT" | sed -n 2p)
pos=${pos#*= }
float_between "$(x_of "$pos")" 0.7 1.01 "dragged x after 25 frames"
float_between "$(y_of "$pos")" -2.91 -2.89 "dragged y stays"
expect_line "$OUT" "Left Joystick.joystick.input = (0.25, 0)" "the forced stick"

# The joystick after release, under a touch, and after the touch ends.
mapfile -t touching < <(grep -F "Left Joystick.joystick.IsTouching = " "$OUT" | sed 's/.*= //')
[[ "${touching[*]}" == "false true false true" ]] || fail "IsTouching went: ${touching[*]}"
mapfile -t bases < <(grep -F "Left Joystick.joystick.basePixel = " "$OUT" | sed 's/.*= //')
[[ "${bases[0]}" == "(200, 500)" ]] || fail "touch 200 500 put the joystick at ${bases[0]}"
# tap Dragged at (-4, -2.9): 72 pixels per unit from the centre of 1280x720.
[[ "${bases[1]}" == "(352, 568.8)" ]] || fail "tap Dragged put the joystick at ${bases[1]}"
expect_line "$OUT" "Left Joystick Base.transform.active = true" "joystick graphics under a touch"
expect_line "$OUT" '#Player.transform.name = "Dragged"' "object by tag"

# set and print by name, path and `*`.
expect_line "$OUT" "Box 2.transform.position = (-6, 3, 0)" "set a vector"
expect_line "$OUT" '*.text.text = "你好"' "set through *"
expect_line "$OUT" 'HUD/Hint.text.text = "拖动摇杆"' "print through a path"
expect_line "$OUT" 'Demo Manager.DemoStats.counter = "Hint"' "set an object reference"
expect_line "$OUT" "*.time.step = 129" "one physics step per frame"

# host calls in.
expect_line "$OUT" "log> 标题: 新标题" "incoming host call"
expect_line "$OUT" 'Title.text.text = "新标题"' "the host changed the title"

# load 2: the demo is built again; the launch counter goes on.
expect_line "$OUT" "log> 演示第 2 次启动" "reload logs the second launch"
expect_line "$OUT" "Demo Manager.DemoStats.launches = 2" "launches after the reload"
expect_line "$OUT" '*.time.scene = "Demo"' "scene name"

# The screenshot and both dumps.
[[ "$(png_size shot.png)" == "1280 720" ]] || fail "shot.png is $(png_size shot.png)"
head -n 1 dump.json | grep -q -x -F '{"scene": "Demo", "objects": [' || fail "dump.json header"
tail -n 1 dump.json | grep -q -x -F ']}' || fail "dump.json end"
n_objects=$(grep -c '^  {"name": ' dump.json)
((n_objects >= 15)) || fail "dump.json lists $n_objects objects"
grep -q -F '{"name": "Left Joystick Base", "path": "Left Joystick/Left Joystick Base", ' dump.json ||
  fail "dump.json lacks the joystick base (a path below its parent)"
grep -F '"name": "Dragged"' dump.json | grep -q -F '"body": {' || fail "the dragged body's entry has no body"
grep -F '"name": "Dragged"' dump.json | grep -q -F '"components": {' || fail "no components map"
grep -F '"name": "Floor"' dump.json | grep -q -F '"layer": 10, "tag": "sol"' || fail "floor layer and tag"
grep -F '"name": "Floor"' dump.json | grep -q -F '"body"' && fail "the floor has no body to dump"
# The dump to stdout comes last, after the reload: fresh objects.
sed -n '/^{"scene": "Demo", "objects": \[$/,$p' "$OUT" >stdout_dump.json
grep -q -F '"name": "Dragged", ' stdout_dump.json || fail "no dump on stdout"
grep -q -F '"text": "物理演示"' stdout_dump.json || fail "the reloaded title is not the original"

# The same seed gives the same run; another seed moves the boxes. Each
# run starts from no preferences, as the launch count is printed.
rm -rf "$FRAYMARK_DATA_DIR"
run_fm "$WORK/a" "$WORK/err" --headless --script "$HERE/demo_tour.fmk" --seed 3
expect_status 0 "demo_tour.fmk --seed 3"
rm -rf "$FRAYMARK_DATA_DIR"
run_fm "$WORK/b" "$WORK/err" --headless --script "$HERE/demo_tour.fmk" --seed 3
expect_status 0 "demo_tour.fmk --seed 3 again"
cmp -s "$WORK/a" "$WORK/b" || { diff "$WORK/a" "$WORK/b" >&2; fail "the same seed gave different runs"; }
rm -rf "$FRAYMARK_DATA_DIR"
run_fm "$WORK/c" "$WORK/err" --headless --script "$HERE/demo_tour.fmk" --seed 4
expect_status 0 "demo_tour.fmk --seed 4"
cmp -s "$WORK/a" "$WORK/c" && fail "seeds 3 and 4 gave the same run"
grep -q -F 'Title.text.text = "物理演示 (headless)"' "$WORK/a" || fail "the tour's host call"
# The tour loads the demo from the menu itself (./play runs it as it is).
expect_line "$WORK/a" '*.time.scene = "Demo"' "the tour starts the demo"

# --screen sizes the screenshots.
printf 'screenshot small.png\n' >small.fmk
run_fm "$WORK/out" "$WORK/err" --headless --script small.fmk --screen 640 360 --engine-demo
expect_status 0 "--screen 640 360"
[[ "$(png_size small.png)" == "640 360" ]] || fail "small.png is $(png_size small.png)"
echo "runner demo: ok"
