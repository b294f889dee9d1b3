#!/usr/bin/env bash
# The computer really fights: against a blue fighter that does nothing, on
# the flat arena with swords, the level-10 computer pushes it out of the
# arena within 60 s of game time in at least 8 of 10 seeded matches, and a
# level-1 computer is clearly weaker (fewer wins, or half as slow again).
source "$(dirname "${BASH_SOURCE[0]}")/duel_common.bash" "$@"

printf 'step 3000\nprint GameManager GameManager DroiteVictory\nprint * time step\n' \
  >"$WORK/strength.fmk"

declare -A wins steps
for level in 10 1; do
  wins[$level]=0
  steps[$level]=0
  line=""
  for seed in 1 2 3 4 5 6 7 8 9 10; do
    duel "$WORK/strength.fmk" --mode 1p --level "$level" --arena 0 "${SWORDS[@]}" --seed "$seed"
    won=$(value_of "$WORK/out" "GameManager.GameManager.DroiteVictory")
    # Game time stops when the match ends, so the step count is its length.
    n=$(value_of "$WORK/out" "*.time.step")
    if [[ "$won" == 1 ]]; then
      wins[$level]=$((wins[$level] + 1))
      steps[$level]=$((steps[$level] + n))
      line+=" $n"
    else
      steps[$level]=$((steps[$level] + 3000))
      line+=" -"
    fi
  done
  echo "level $level: ${wins[$level]}/10 fall-out wins, steps:$line"
done

((wins[10] >= 8)) || fail "the level-10 computer won only ${wins[10]} of 10"
if ((wins[1] >= wins[10] && steps[1] * 2 < steps[10] * 3)); then
  fail "level 1 (${wins[1]} wins, ${steps[1]} steps) is not clearly weaker than level 10" \
    "(${wins[10]} wins, ${steps[10]} steps)"
fi
echo "computer strength: ok"
