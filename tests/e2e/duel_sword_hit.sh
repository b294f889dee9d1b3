#!/usr/bin/env bash
# A sword hit in a real duel with health bars: the blue sword's dash
# lowers the red fighter's bar (and shrinks its strip; the dash carries
# blue into red's blade too, so blue's bar is not checked); fighters left
# alone keep full bars; without health bars the bars stay hidden.
source "$(dirname "${BASH_SOURCE[0]}")/duel_common.bash" "$@"

duel "$HERE/duel_sword_hit.fmk" --mode 2p --arena 0 --health on "${SWORDS[@]}"
in_order \
  "BarreGauche.transform.active = true" \
  "BarreDroite.transform.active = true" \
  "Sword1.Sword.Propulsion = -3.4" \
  "Barre Droite.barre.Hp = 1" \
  "Sword1.Sword.PowerhitReady = true" \
  "Sword1.Sword.RecupHit = 100" \
  "Barre Droite.barre.IsEnd = false" \
  "EndPanel.transform.active = false"
hp=$(value_of "$WORK/out" "Barre Droite.barre.Hp")
float_between "$hp" 0.05 0.95 "red's health after the dash"
scale=$(value_of "$WORK/out" "Barre Droite.transform.scale")
float_between "$(x_of "$scale")" 0.05 0.95 "red's strip after the dash"

# The same time without the attack: nobody is hurt.
sed -e '/^stick left/d' -e '/^release left/d' "$HERE/duel_sword_hit.fmk" >"$WORK/idle.fmk"
duel "$WORK/idle.fmk" --mode 2p --arena 0 --health on "${SWORDS[@]}"
[[ "$(value_of "$WORK/out" "Barre Droite.barre.Hp")" == 1 ]] || fail "red was hurt without an attack"
[[ "$(value_of "$WORK/out" "Sword1.Sword.RecupHit")" == 0 ]] || fail "a dash ran without a push"

# Without health bars neither bar shows.
duel "$HERE/duel_sword_hit.fmk" --mode 2p --arena 0 --health off "${SWORDS[@]}"
in_order "BarreGauche.transform.active = false" "BarreDroite.transform.active = false"
echo "duel sword hit: ok"
