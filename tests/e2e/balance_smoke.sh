#!/usr/bin/env bash
# fraymark --balance, a few matches through the binary: it writes the
# report and the heat map, the report has its table, and the same seed
# writes the same report again (here played side by side in processes).
source "$(dirname "${BASH_SOURCE[0]}")/common.bash" "$@"

args=(--balance --weapons 1,12 --seeds 2 --seed 5 --jobs 2)
for run in a b; do
  run_fm "$WORK/out" "$WORK/err" "${args[@]}" --out "$WORK/$run"
  expect_status 0 "fraymark ${args[*]}"
  grep -q -F "balance: 4 matches, 2 at a time" "$WORK/out" || fail "no schedule line: $(cat "$WORK/out")"
  grep -q -E "^balance: wrote .*/balance.md and .*/balance.png \([0-9]+ of 4 matches ended by time" \
    "$WORK/out" || fail "no summary line: $(cat "$WORK/out")"
done
md="$WORK/a/balance.md"
expect_line "$md" "# Weapon balance" "the report's title"
expect_line "$md" "![Heat map of pair win rates](balance.png)" "the heat map in the report"
grep -q -E '^\| 1 \| 剑 Sword \| 4 \| [0-4] \| [0-4] \| [0-4] \| [0-9]+ % \|' "$md" ||
  fail "no sword row in $(cat "$md")"
grep -q -E '^\| 12 \| 匕首 Knife \| 4 \| ' "$md" || fail "no knife row in $(cat "$md")"
cmp -s "$md" "$WORK/b/balance.md" || {
  diff "$md" "$WORK/b/balance.md" >&2 || true
  fail "the same seed wrote a different report"
}
read -r w h <<<"$(png_size "$WORK/a/balance.png")"
((w >= 64 && h >= 64)) || fail "heat map of ${w}x$h"

# Hand-written notes below the marker stay when the report is written again.
printf '\nThe knife was retuned.\n' >>"$md"
run_fm "$WORK/out" "$WORK/err" --balance --weapons 1,12 --seeds 1 --seed 5 --out "$WORK/a"
expect_status 0 "a second run into the same folder"
expect_line "$md" "The knife was retuned." "the notes after a rewrite"

run_fm "$WORK/out" "$WORK/err" --balance --weapons 7
expect_status 2 "--weapons 7"
[[ "$(cat "$WORK/err")" == 'fraymark: --weapons needs at least two weapons, got "7"' ]] ||
  fail "--weapons 7 said: $(cat "$WORK/err")"
run_fm "$WORK/out" "$WORK/err" --balance --out /proc/fraymark-balance
expect_status 1 "--out into /proc"
grep -q -F "fraymark: cannot make the folder /proc/fraymark-balance" "$WORK/err" ||
  fail "--out into /proc said: $(cat "$WORK/err")"
echo "balance smoke: ok"
