#!/usr/bin/env bash
# The other modes through --fight: one player against the computer (the
# computer steers the red fighter, comes over and wins on health), and
# both survival modes starting on the survival floor.
source "$(dirname "${BASH_SOURCE[0]}")/duel_common.bash" "$@"

duel "$HERE/duel_computer.fmk" --mode 1p --level 5 --arena 0 --health on "${SWORDS[@]}"
in_order \
  "bout.PlayerDirection.AI = false" \
  "bout2.PlayerDirection.AI = true" \
  "bout2.PlayerDirection.Level = 5" \
  "host> BtnClick EndGame" \
  "Barre Gauche.barre.Hp = 0" \
  "*.time.scale = 0" \
  "EndPanel.transform.active = true"
# The standing blue sword may still cut the computer down in the second
# before the panel opens: then both bars are empty and it is a draw.
winner=$(value_of "$WORK/out" "EndGame/Winner.text.text")
[[ "$winner" == '"电脑获胜！"' || "$winner" == '"平局"' ]] || fail "winner caption $winner"
red=$(value_of "$WORK/out" "Corps d.transform.position")
# It started at x = 4 and has come over to the blue fighter (x = -4).
float_between "$(x_of "$red")" -8 1 "the computer's fighter 200 steps in"

# MODE RED_SHOWN RED_BAR_SHOWN
for c in "survival false false" "survival2p true true"; do
  read -r mode redShown redBar <<<"$c"
  duel "$HERE/duel_survival.fmk" --mode "$mode" "${SWORDS[@]}"
  in_order \
    '*.time.scene = "duel"' \
    "GameBegin.GameBegin.MapSelection = -1" \
    "SurvivalMap.transform.active = true" \
    "ScorePanel.transform.active = true" \
    "BarreGauche.transform.active = true" \
    "BarreDroite.transform.active = $redBar" \
    "Perso 2.transform.active = $redShown" \
    "Limite Bas.transform.active = false" \
    "Sword1.transform.active = true" \
    "Corps.body.constraints = 0"
  head=$(value_of "$WORK/out" "Tete.transform.position")
  float_between "$(y_of "$head")" 1.5 4 "$mode: the blue head stands on the floor"
done
echo "duel modes: ok"
