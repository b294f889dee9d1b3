#!/usr/bin/env bash
# The random arena over many matches in one run: with health bars it is
# never 21 or 31, without them never 21 or 22 (and 31 comes up); every
# draw without health bars logs "Random Sans HP". Two seeds give two
# different series, the same seed the same one.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup_common.bash" "$@"
require_fight_scene
loads=80
{
  echo "set GameManager GameManager map 21"
  echo "set GameManager GameManager HealthBar true"
  for ((i = 0; i < loads; ++i)); do
    echo "load 1"
    echo "print GameBegin GameBegin RandomMap"
  done
  echo "set GameManager GameManager HealthBar false"
  for ((i = 0; i < loads; ++i)); do
    echo "load 1"
    echo "print GameBegin GameBegin RandomMap"
    echo "print GameManager GameManager map"
  done
} >"$WORK/random.fmk"

check_series() {
  mapfile -t picks < <(grep -F 'GameBegin.GameBegin.RandomMap = ' "$WORK/out" | sed 's/.*= //')
  [[ ${#picks[@]} -eq $((2 * loads)) ]] || fail "expected $((2 * loads)) picks, got ${#picks[@]}"
  local seen31=0
  for ((i = 0; i < loads; ++i)); do
    local a=${picks[$i]} b=${picks[$((i + loads))]}
    ((a >= 0 && a <= 30 && a != 21)) || fail "with health bars drew $a"
    ((b >= 0 && b <= 31 && b != 21 && b != 22)) || fail "without health bars drew $b"
    ((b == 31)) && seen31=1
  done
  ((seen31)) || fail "arena 31 never came up without health bars in $loads draws"
  # At least one log line per draw without health bars (redraws add more).
  local lines
  lines=$(grep -c '^log> Random Sans HP$' "$WORK/out")
  ((lines >= loads)) || fail "only $lines \"Random Sans HP\" lines for $loads draws"
  # The settings' request stays "random" from match to match.
  [[ $(grep -c 'GameManager.GameManager.map = 21' "$WORK/out") -eq $loads ]] || fail "map changed"
}

run_ok "$WORK/random.fmk" --seed 11
check_series
grep -F 'RandomMap' "$WORK/out" >"$WORK/series11"
# The draws with health bars come before any "Random Sans HP" line.
first_log=$(grep -n 'Random Sans HP' "$WORK/out" | head -n 1 | cut -d: -f1)
last_hp=$(grep -n 'RandomMap' "$WORK/out" | sed -n "${loads}p" | cut -d: -f1)
((first_log > last_hp)) || fail "a draw with health bars logged \"Random Sans HP\""

run_ok "$WORK/random.fmk" --seed 11
grep -F 'RandomMap' "$WORK/out" | cmp -s - "$WORK/series11" || fail "seed 11 did not repeat"
run_ok "$WORK/random.fmk" --seed 12
check_series
grep -F 'RandomMap' "$WORK/out" | cmp -s - "$WORK/series11" && fail "seeds 11 and 12 gave the same series"
echo "setup_random: ok"
