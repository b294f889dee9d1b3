#!/usr/bin/env bash
# Restart after a rewarded video in a real duel: the end panel's restart
# asks the host for a video; only the granted video reloads the fight
# scene, which starts the next match with the new victory counts.
source "$(dirname "${BASH_SOURCE[0]}")/duel_common.bash" "$@"

duel "$HERE/duel_restart.fmk" --mode 2p --arena 0 "${SWORDS[@]}"
grep -q -E '^host> ShowReward [0-9]+,RestartCallBack,EndGamePanel$' "$WORK/out" ||
  { cat "$WORK/out" >&2; fail "restart did not ask the host for a rewarded video"; }
in_order \
  "host> BtnClick EndGame" \
  "EndPanel.transform.active = true" \
  "*.time.scale = 0" \
  "log> ----视频奖励回调RestartCallBack----" \
  '*.time.scene = "duel"' \
  "*.time.scale = 1" \
  "EndPanel.transform.active = false" \
  "GameManager.GameManager.IsEnd = false" \
  "ScoreGauche.transform.active = true" \
  'ScoreGauche.text.text = "1"' \
  'ScoreDroite.text.text = "0"' \
  "Sword1.transform.active = true" \
  "Sword2.transform.active = true" \
  "Corps d.body.constraints = 0" \
  "GameManager.GameManager.GaucheVictory = 2" \
  "GameManager.GameManager.nombreParty = 2" \
  'EndGame/Victories.text.text = "蓝方 2 : 0 红方"'
# The scene was built again: a new match set-up object.
mapfile -t ids < <(grep -F "GameBegin.transform.id = " "$WORK/out" | sed 's/.*= //')
((${#ids[@]} == 2)) && [[ "${ids[0]}" != "${ids[1]}" ]] || fail "the fight scene was not reloaded: ${ids[*]}"
(($(count_lines "host> BtnClick EndGame") == 2)) || fail "two matches should tell the host twice"

# Without a granted video nothing restarts.
sed '/^grant$/,$d' "$HERE/duel_restart.fmk" >"$WORK/ungranted.fmk"
printf 'step 100\nprint EndPanel transform active\nprint * time scale\nprint GameBegin transform id\n' >>"$WORK/ungranted.fmk"
duel "$WORK/ungranted.fmk" --mode 2p --arena 0 "${SWORDS[@]}"
mapfile -t ids < <(grep -F "GameBegin.transform.id = " "$WORK/out" | sed 's/.*= //')
[[ "${ids[0]}" == "${ids[1]}" ]] || fail "the scene reloaded without a watched video"
in_order "EndPanel.transform.active = true" "*.time.scale = 0" "EndPanel.transform.active = true" "*.time.scale = 0"
echo "duel restart: ok"
