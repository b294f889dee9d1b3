# Shared by the duel_*.sh end-to-end tests: real matches started with
# --fight, played through the scripted runner with the stand-in host.
# Sourced as: source duel_common.bash FRAYMARK_BINARY SOURCE_DIR
source "$(dirname "${BASH_SOURCE[0]}")/common.bash" "$@"

# duel SCRIPT FLAGS...: runs SCRIPT in a match started by `--fight
# FLAGS...`; it must succeed with nothing on stderr. Output in $WORK/out.
duel() {
  local script=$1
  shift
  run_fm "$WORK/out" "$WORK/err" --headless --script "$script" --fight "$@"
  expect_status 0 "$(basename "$script") --fight $*"
  [[ ! -s "$WORK/err" ]] || fail "$(basename "$script"): stderr: $(cat "$WORK/err")"
}

# in_order LINE...: the lines appear in $WORK/out in this order (others
# may come between).
in_order() {
  awk 'BEGIN { n = ARGC - 1; for (i = 1; i < ARGC; i++) want[i] = ARGV[i]; ARGC = 1; k = 1 }
    k <= n && $0 == want[k] { k++ }
    END { if (k <= n) { print "missing, or out of order: " want[k] > "/dev/stderr"; exit 1 } }' \
    "$@" <"$WORK/out" || {
    cat "$WORK/out" >&2
    fail "unexpected output"
  }
}

# count_lines LINE: how many lines of $WORK/out are exactly LINE.
count_lines() { grep -c -x -F -- "$1" "$WORK/out" || true; }

# The same start flags for every duel: two humans with swords.
SWORDS=(--blue 1 --red 1)
