# Shared by the setup_*.sh end-to-end tests of the match set-up: runs
# runner scripts against the fraymark binary and checks what they print.
# Sourced as: source setup_common.bash FRAYMARK_BINARY SOURCE_DIR
BIN=${1:?usage: script FRAYMARK_BINARY SOURCE_DIR}
SRC=${2:?usage: script FRAYMARK_BINARY SOURCE_DIR}
[[ -x "$BIN" ]] || {
  echo "FAIL: no fraymark binary at $BIN"
  exit 1
}
E2E="$SRC/tests/e2e"
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
export FRAYMARK_DATA_DIR="$WORK/data"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}
unset FRAYMARK_LOG FRAYMARK_LANGUAGE FRAYMARK_SCREENSHOT

fail() {
  echo "FAIL: $*"
  if [[ -f "$WORK/out" ]]; then
    echo "--- stdout"
    cat "$WORK/out"
  fi
  if [[ -f "$WORK/err" ]]; then
    echo "--- stderr"
    cat "$WORK/err"
  fi
  exit 1
}

# run SCRIPT [FLAGS...]: stdout in $WORK/out, stderr in $WORK/err, status in $STATUS.
run() {
  local script=$1
  shift
  STATUS=0
  "$BIN" --headless --script "$script" "$@" >"$WORK/out" 2>"$WORK/err" || STATUS=$?
}

# run_ok SCRIPT [FLAGS...]: as run, and the script must succeed.
run_ok() {
  run "$@"
  [[ $STATUS -eq 0 ]] || fail "$1 exited with $STATUS"
}

# Skips the test (status 77) while the binary has no fight scene.
require_fight_scene() {
  printf 'load 1\nprint GameBegin GameBegin count\n' >"$WORK/probe.fmk"
  run "$WORK/probe.fmk"
  if [[ $STATUS -ne 0 ]]; then
    if grep -q -e 'unknown scene 1' -e 'unknown object "GameBegin"' "$WORK/err"; then
      echo "skipped: this fraymark has no fight scene yet"
      exit 77
    fi
    fail "the probe script failed"
  fi
}

# expect LINE: the last run printed exactly this line.
expect() {
  grep -qxF -- "$1" "$WORK/out" || fail "missing line: $1"
}

# value NAME: the value printed for NAME (OBJECT.COMPONENT.FIELD), last one wins.
value() {
  grep -F -- "$1 = " "$WORK/out" | tail -n 1 | sed 's/^[^=]*= //'
}
