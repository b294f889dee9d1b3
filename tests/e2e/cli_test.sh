#!/usr/bin/env bash
# The command line: help, version, one-line errors with status 2, and
# the window mode without a display.
source "$(dirname "${BASH_SOURCE[0]}")/common.bash" "$@"

run_fm "$WORK/out" "$WORK/err" --help
expect_status 0 "--help"
grep -q -F -- "fraymark --headless --script FILE" "$WORK/out" || fail "--help does not show --headless"
grep -q -F -- "--record FILE" "$WORK/out" || fail "--help does not show --record"
grep -q -F -- "--engine-demo" "$WORK/out" || fail "--help does not show --engine-demo"
grep -q -F -- "--fight [--mode 1p|2p|survival|survival2p]" "$WORK/out" || fail "--help does not show --fight"

run_fm "$WORK/out" "$WORK/err" --version
expect_status 0 "--version"
grep -q -x -E 'fraymark [0-9]+\.[0-9]+\.[0-9]+' "$WORK/out" || fail "--version printed: $(cat "$WORK/out")"

# Each bad command line: status 2 and exactly this one line on stderr.
check_error() {
  local expected=$1
  shift
  run_fm "$WORK/out" "$WORK/err" "$@"
  expect_status 2 "fraymark $*"
  [[ "$(cat "$WORK/err")" == "$expected" ]] ||
    fail "fraymark $*: expected '$expected', got '$(cat "$WORK/err")'"
  [[ ! -s "$WORK/out" ]] || fail "fraymark $*: printed on stdout"
}
check_error "fraymark: unknown flag --frobnicate (see --help)" --frobnicate
check_error "fraymark: unknown flag -x (see --help)" -x
check_error 'fraymark: unexpected argument "play" (see --help)' play
check_error 'fraymark: --seed needs a whole number from 0, got "abc"' --seed abc
check_error 'fraymark: --seed needs a whole number from 0, got "-3"' --headless --script x --seed -3
check_error "fraymark: --seed needs a value" --seed
check_error "fraymark: --screen needs two values: --screen W H" --screen 640
check_error 'fraymark: --screen needs two sizes in pixels from 1 to 8192, got "0 480"' --screen 0 480
check_error 'fraymark: --screen needs two sizes in pixels from 1 to 8192, got "640 big"' --screen 640 big
check_error "fraymark: --headless needs --script FILE" --headless
check_error "fraymark: --script runs only with --headless" --script x.fmk
check_error "fraymark: --record records a window session and cannot be used with --headless" \
  --headless --script x.fmk --record y.fmk
check_error "fraymark: --help takes no value" --help=yes
check_error "fraymark: --engine-demo takes no value" --engine-demo=1
check_error "fraymark: --engine-demo and --fight both choose the first scene; give one of them" \
  --headless --script x.fmk --engine-demo --fight
check_error "fraymark: --arena needs --fight" --headless --script x.fmk --arena 3
check_error 'fraymark: --arena needs an arena number from 0 to 31, got "32"' --fight --arena 32
check_error 'fraymark: --mode needs 1p, 2p, survival or survival2p, got "3p"' --fight --mode 3p
check_error "fraymark: --fight given twice" --fight --seed 2 --fight
check_error "fraymark: cannot read script $WORK/none.fmk: No such file or directory" \
  --headless --script "$WORK/none.fmk"
check_error "fraymark: cannot read script $WORK: not a regular file" --headless --script "$WORK"

# --flag=value works like --flag value.
printf 'print * time step\n' >"$WORK/one.fmk"
run_fm "$WORK/out" "$WORK/err" --headless --script="$WORK/one.fmk" --seed=4
expect_status 0 "--script=FILE --seed=N"
expect_line "$WORK/out" "*.time.step = 0" "--script=FILE"

# Where a run starts: the menu (scene 0), the engine demo, or a match.
printf 'print * time scene\nprint * time sceneIndex\n' >"$WORK/where.fmk"
where() {
  run_fm "$WORK/out" "$WORK/err" --headless --script "$WORK/where.fmk" "$@"
  expect_status 0 "start: $*"
  value_of "$WORK/out" "*.time.scene"
}
[[ "$(where)" == '"Menu"' ]] || fail "a plain run does not start in the menu"
[[ "$(where --engine-demo)" == '"Demo"' ]] || fail "--engine-demo does not start in the demo"
[[ "$(where --fight --mode 2p --arena=4)" == '"duel"' ]] || fail "--fight does not start in the duel"
expect_line "$WORK/out" "*.time.sceneIndex = 1" "--fight"

# The window without a display: one clear line that suggests --headless,
# no crash.
set +e
env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "$BIN" >"$WORK/out" 2>"$WORK/err"
STATUS=$?
set -e
((STATUS == 1)) || { cat "$WORK/err" >&2; fail "window without a display: status $STATUS"; }
[[ $(wc -l <"$WORK/err") -eq 1 ]] || { cat "$WORK/err" >&2; fail "window without a display: not one line"; }
grep -q -F -- "--headless --script FILE" "$WORK/err" || fail "no hint at --headless: $(cat "$WORK/err")"
echo "cli: ok"
