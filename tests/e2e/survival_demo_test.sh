#!/usr/bin/env bash
# The demo through the game binary: the computer on both sides, headless,
# one summary line per match, the same line for the same seed. Skipped
# while the binary does not take --demo yet.
source "$(dirname "${BASH_SOURCE[0]}")/common.bash" "$@"

run_fm "$WORK/out" "$WORK/err" --demo --headless --arena 0 --level 10 --seed 2 --matches 2
if ((STATUS != 0)) && grep -q -E 'unknown flag --demo|needs --fight' "$WORK/err"; then
  echo "skipped: $(head -n 1 "$WORK/err")"
  exit 77
fi
expect_status 0 "--demo --headless"
(($(wc -l <"$WORK/out") == 2)) || fail "expected two summary lines, got: $(cat "$WORK/out")"
pattern='^match [12]: winner=(blue|red|none) ending=(fall-out|health|time) steps=[0-9]+ seed=[23]$'
grep -v -E "$pattern" "$WORK/out" && fail "a summary line is malformed"
grep -q -E '^match 1: .* seed=2$' "$WORK/out" || fail "match 1 did not use the seed 2"

# The second match replays alone from its own seed.
second=$(sed -n 2p "$WORK/out")
run_fm "$WORK/out2" "$WORK/err" --demo --headless --arena 0 --level 10 --seed 3
expect_status 0 "--demo --headless --seed 3"
[[ "$(cat "$WORK/out2")" == "${second/match 2/match 1}" ]] || fail "replaying seed 3 gave $(cat "$WORK/out2"), not $second"

# Bad input is refused with one line and status 2.
run_fm "$WORK/out" "$WORK/err" --demo --headless --level 11
expect_status 2 "--demo --level 11"
grep -q -F -- "--level needs a computer level from 1 to 10" "$WORK/err" || fail "no line about --level"
echo "ok: demo"
