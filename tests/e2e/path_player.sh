#!/usr/bin/env bash
# A whole player's path through the game binary (path_player.fmk): the
# menu's choices, a fight to its end panel, the way back to the menu, and
# every choice kept in the settings and shown again on the customisation
# screen. The same seed gives the same run, twice.
source "$(dirname "${BASH_SOURCE[0]}")/common.bash" "$@"

SCRIPT="$HERE/path_player.fmk"

# expect_in_order OUT: the script's "# expect:" lines appear in OUT in order.
expect_in_order() {
  sed -n 's/^# expect: //p' "$SCRIPT" >"$WORK/expected"
  (($(wc -l <"$WORK/expected") > 0)) || fail "path_player.fmk lists no expected lines"
  awk 'NR == FNR { want[++n] = $0; next }
    k < n && $0 == want[k + 1] { k++ }
    END { if (k < n) { print "missing, or out of order: " want[k + 1] > "/dev/stderr"; exit 1 } }' \
    "$WORK/expected" "$1" || {
    cat "$1" >&2
    fail "path_player.fmk: unexpected output"
  }
}

run_fm "$WORK/out" "$WORK/err" --headless --script "$SCRIPT" --seed 7
expect_status 0 "path_player.fmk"
[[ ! -s "$WORK/err" ]] || fail "path_player.fmk: stderr: $(cat "$WORK/err")"
expect_in_order "$WORK/out"
# One end of the match only, and no second end panel.
(($(grep -c -x -F "host> BtnClick EndGame" "$WORK/out") == 1)) || fail "not exactly one match end"

# The same seed and script give the same run.
run_fm "$WORK/out2" "$WORK/err2" --headless --script "$SCRIPT" --seed 7
expect_status 0 "path_player.fmk, second run"
cmp -s "$WORK/out" "$WORK/out2" || {
  diff "$WORK/out" "$WORK/out2" | head -n 20 >&2
  fail "path_player.fmk: two runs with the same seed differ"
}
echo "path player: ok"
