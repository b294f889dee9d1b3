# Shared by the end-to-end scripts: sourced as `source common.bash "$@"`
# with the binary and the source directory as arguments.
set -euo pipefail

BIN=${1:?usage: script FRAYMARK_BINARY SOURCE_DIR}
SRC=${2:?usage: script FRAYMARK_BINARY SOURCE_DIR}
[[ -x "$BIN" ]] || {
  echo "FAIL: no fraymark binary at $BIN" >&2
  exit 1
}
BIN=$(cd "$(dirname "$BIN")" && pwd)/$(basename "$BIN")
SRC=$(cd "$SRC" && pwd)
HERE="$SRC/tests/e2e"

WORK=$(mktemp -d "${TMPDIR:-/tmp}/fraymark-e2e.XXXXXX")
cleanup_work() { rm -rf "$WORK"; }
trap cleanup_work EXIT
export FRAYMARK_DATA_DIR="$WORK/data"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}
unset FRAYMARK_LOG FRAYMARK_LANGUAGE FRAYMARK_SCREENSHOT

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# run_fm OUT ERR ARGS...: runs the binary, sets STATUS; a crash fails.
run_fm() {
  local out=$1 err=$2
  shift 2
  set +e
  "$BIN" "$@" >"$out" 2>"$err"
  STATUS=$?
  set -e
  if ((STATUS >= 128)) || grep -q -E 'AddressSanitizer|runtime error:' "$err"; then
    cat "$err" >&2
    fail "fraymark $* crashed (status $STATUS)"
  fi
}

expect_status() {
  [[ "$STATUS" == "$1" ]] || {
    echo "--- stdout:" >&2
    cat "$WORK/out" >&2 2>/dev/null || true
    echo "--- stderr:" >&2
    cat "$WORK/err" >&2 2>/dev/null || true
    fail "$2: expected exit status $1, got $STATUS"
  }
}

# expect_line FILE LINE WHAT: FILE holds LINE exactly.
expect_line() {
  grep -q -x -F -- "$2" "$1" || {
    echo "--- $1:" >&2
    cat "$1" >&2
    fail "$3: missing the line: $2"
  }
}

# value_of FILE PREFIX: the text after "PREFIX = " on the last such line.
value_of() {
  local line
  line=$(grep -F -- "$2 = " "$1" | tail -n 1) || fail "no line '$2 = ...' in $1"
  printf '%s\n' "${line#"$2 = "}"
}

# x_of "(1, 2, 3)" -> 1 ; y_of -> 2
x_of() { sed -E 's/^\(([^,]*),.*$/\1/' <<<"$1"; }
y_of() { sed -E 's/^\([^,]*, *([^,)]*).*$/\1/' <<<"$1"; }

# float_between VALUE LOW HIGH WHAT
float_between() {
  awk -v v="$1" -v lo="$2" -v hi="$3" 'BEGIN { exit !(v + 0 >= lo + 0 && v + 0 <= hi + 0) }' ||
    fail "$4: $1 is not within [$2, $3]"
}

# png_size FILE -> "W H" from the PNG header, or fails.
png_size() {
  local sig
  sig=$(od -An -tx1 -N8 "$1" | tr -d ' \n')
  [[ "$sig" == "89504e470d0a1a0a" ]] || fail "$1 is not a PNG"
  local b
  read -r -a b <<<"$(od -An -tu1 -j16 -N8 "$1")"
  echo "$(((b[0] << 24) | (b[1] << 16) | (b[2] << 8) | b[3])) $(((b[4] << 24) | (b[5] << 16) | (b[6] << 8) | b[7]))"
}
