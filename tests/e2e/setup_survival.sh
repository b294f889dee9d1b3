#!/usr/bin/env bash
# Survival set-up: the survival floor whatever arena was asked for, no
# fall-out zones, no duel displays; with two players the red fighter ends
# on the blue side's layers and nothing stays on the red ones.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup_common.bash" "$@"
require_fight_scene
run_ok "$E2E/setup_survival.fmk"
expect 'GameBegin.GameBegin.RandomMap = -1'
expect 'GameBegin.GameBegin.minMap = -1'
expect 'GameBegin.GameBegin.TotalMap = 0'
expect 'SurvivalMap.transform.active = true'
expect 'Perso 2.transform.self = false'
expect 'ScoreDroite.transform.self = false'
# The blue bar carries the survival score, so it shows.
expect 'BarreGauche.transform.self = true'
for zone in Gauche Droite Bas; do expect "Limite $zone.transform.self = false"; done
expect 'Ciel.line.startColor = (0.3333333, 0.3333333, 0.3333333, 1)'
expect 'Ciel.line.endColor = (1, 1, 1, 1)'
expect 'Ciel.transform.scale = (5, 420, 1)'

sed "s#DUMP_FILE#$WORK/dump.json#" "$E2E/setup_survival2p.fmk" >"$WORK/survival2p.fmk"
run_ok "$WORK/survival2p.fmk"
expect 'GameBegin.GameBegin.RandomMap = -1'
expect 'GameBegin.GameBegin.TwoPLayer = "Perso 2"'
expect 'Perso 2.transform.self = true'
expect 'Corps d.transform.layer = 8'
expect 'Tete (3).transform.layer = 8'
[[ -s "$WORK/dump.json" ]] || fail "no dump written"
# An object's own layer follows its "active" flag (components have fields
# named layer too). The computer's fighters come with the survival arena's
# copy, after the set-up, and belong on the enemies' layers.
for layer in 11 12 19; do
  left=$(grep -E "\"active\": (true|false), \"layer\": $layer," "$WORK/dump.json" |
    grep -v '"path": "SurvivalMap' || true)
  [[ -z "$left" ]] || fail "objects left on layer $layer: $(head -c 300 <<<"$left")"
done
grep -qE '"active": (true|false), "layer": 8,' "$WORK/dump.json" ||
  fail "the dump shows no blue-side body"
echo "setup_survival: ok"
