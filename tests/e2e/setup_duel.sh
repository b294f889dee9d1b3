#!/usr/bin/env bash
# A duel's set-up through the binary: the chosen arena and its sky, the
# series score, the health bars, both sticks, and the start delay that
# releases the fighters on the 49th step.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup_common.bash" "$@"
require_fight_scene
run_ok "$E2E/setup_duel.fmk"
expect 'GameBegin.time.scene = "duel"'
expect 'GameBegin.GameBegin.RandomMap = 3'
expect 'GameBegin.GameBegin.MapSelection = 3'
expect 'Map4.transform.active = true'
expect 'ScoreGauche.text.text = "2"'
expect 'ScoreDroite.text.text = "5"'
expect 'ScoreGauche.transform.active = true'
expect 'BarreGauche.transform.active = true'
expect 'BarreDroite.transform.active = true'
expect 'Left Joystick.transform.active = true'
expect 'Right Joystick.transform.active = true'
expect 'Soleil.transform.active = false'
expect 'Nuages.transform.active = false'
expect 'Ciel.line.startColor = (0.1960784, 0.5490196, 0.1960784, 1)'
expect 'Ciel.line.endColor = (0.3921569, 0.3921569, 0.3921569, 1)'
expect 'Limite Bas.transform.active = true'
mapfile -t frozen < <(grep -F 'body.constraints = ' "$WORK/out" | sed 's/.*= //')
[[ "${frozen[*]}" == "7 7 7 0 0" ]] || fail "constraints went ${frozen[*]}, want 7 7 7 0 0"
# Released, both fighters stand on the arena instead of falling through.
for head in 'Tete' 'Tete (3)'; do
  y=$(value "$head.transform.position" | sed 's/[(),]/ /g' | awk '{print $2}')
  awk -v y="$y" 'BEGIN { exit !(y > 0.5 && y < 4) }' || fail "$head is at height $y"
done
echo "setup_duel: ok"
