#!/usr/bin/env bash
# A knock-out by health: the bar empties, the end panel opens one second
# later (not before), time stops, the host hears "EndGame" once, and no
# victory or match is counted.
source "$(dirname "${BASH_SOURCE[0]}")/duel_common.bash" "$@"

duel "$HERE/duel_knockout.fmk" --mode 2p --arena 0 --health on "${SWORDS[@]}"
in_order \
  "Barre Droite.barre.IsEnd = true" \
  "EndPanel.transform.active = false" \
  "*.time.scale = 1" \
  "host> BtnClick EndGame" \
  "EndPanel.transform.active = true" \
  "*.time.scale = 0" \
  "GameManager.GameManager.GaucheVictory = 0" \
  "GameManager.GameManager.DroiteVictory = 0" \
  "GameManager.GameManager.nombreParty = 0" \
  'EndGame/Winner.text.text = "蓝方获胜！"'
n=$(count_lines "host> BtnClick EndGame")
((n == 1)) || fail "EndGame reached the host $n times"
echo "duel knockout: ok"
