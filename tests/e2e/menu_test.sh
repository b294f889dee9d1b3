#!/usr/bin/env bash
# The menu through the game binary: each tests/e2e/menu_*.fmk script taps
# the menu's controls and lists, as "# expect: LINE" comments, the output
# lines it must print, in that order. A script whose menu pieces are not
# in the game's scene 0 is skipped (the whole test when none could run).
source "$(dirname "${BASH_SOURCE[0]}")/common.bash" "$@"

RAN=0
SKIPPED=()

for script in "$HERE"/menu_*.fmk; do
  name=$(basename "$script" .fmk)
  run_fm "$WORK/out" "$WORK/err" --headless --script "$script"
  if ((STATUS != 0)); then
    if grep -q -E 'unknown scene|unknown object|unknown component' "$WORK/err"; then
      SKIPPED+=("$name ($(head -n 1 "$WORK/err"))")
      continue
    fi
    expect_status 0 "$name.fmk"
  fi
  # The expected lines, in order.
  sed -n 's/^# expect: //p' "$script" >"$WORK/expected"
  awk 'NR == FNR { want[++n] = $0; next }
    k < n && $0 == want[k + 1] { k++ }
    END { if (k < n) { print "missing, or out of order: " want[k + 1] > "/dev/stderr"; exit 1 } }' \
    "$WORK/expected" "$WORK/out" || {
    cat "$WORK/out" >&2
    fail "$name.fmk: unexpected output"
  }
  RAN=$((RAN + 1))
done

for s in "${SKIPPED[@]}"; do echo "skipped: $s"; done
((RAN > 0)) || exit 77
echo "ok: $RAN menu scripts"
