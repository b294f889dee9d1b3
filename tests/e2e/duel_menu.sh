#!/usr/bin/env bash
# Back to the menu from a real duel: the end panel's and the pause
# panel's menu buttons load scene 0 with game time running again; the
# settings object and the host bridge live on, so the next duel keeps
# the series score.
source "$(dirname "${BASH_SOURCE[0]}")/duel_common.bash" "$@"

duel "$HERE/duel_menu.fmk" --mode 2p --arena 0 "${SWORDS[@]}"
in_order \
  "host> BtnClick EndGame" \
  "EndPanel.transform.active = true" \
  "host> BtnClick Home" \
  '*.time.scene = "Menu"' \
  "*.time.sceneIndex = 0" \
  "*.time.scale = 1" \
  "GameManager.GameManager.GaucheVictory = 1" \
  'AdMander.AdMander.Instance = "AdMander"' \
  '*.time.scene = "duel"' \
  "GameBegin.GameBegin.MapSelection = 0" \
  'ScoreGauche.text.text = "1"' \
  "EndPanel.transform.active = false"
# One settings object and one bridge, however often the menu loads.
printf 'step 60\nstick right 0.25 0\nstep 400\nrelease right\ntap Menu\nstep 3\ndump\n' >"$WORK/dump.fmk"
duel "$WORK/dump.fmk" --mode 2p --arena 0 "${SWORDS[@]}"
(($(grep -c '"components": {[^}]*"GameManager": ' "$WORK/out") == 1)) || fail "not one settings object in the menu"
(($(grep -c '"components": {[^}]*"AdMander": ' "$WORK/out") == 1)) || fail "not one host bridge in the menu"

duel "$HERE/duel_pause_menu.fmk" --mode 1p --level 3 --arena 4 "${SWORDS[@]}"
in_order "*.time.scale = 0" "PausePanel.transform.active = true" '*.time.scene = "Menu"' \
  "*.time.sceneIndex = 0" "*.time.scale = 1"
echo "duel menu: ok"
