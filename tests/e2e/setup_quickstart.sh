#!/usr/bin/env bash
# Straight into a match from the command line: --fight and its options
# reach the settings and the set-up, and bad values are refused with one
# line naming the flag and its range. Skipped while the binary does not
# take --fight yet.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup_common.bash" "$@"
require_fight_scene
sed "s#DUMP_FILE#$WORK/dump.json#" "$E2E/setup_quickstart.fmk" >"$WORK/quick.fmk"
run "$WORK/quick.fmk" --fight --mode 2p --arena 12 --health on --outline off --blue 5 --red 7 \
  --level 4
if [[ $STATUS -ne 0 ]] && grep -q 'unknown flag --fight' "$WORK/err"; then
  echo "skipped: this fraymark does not take --fight yet"
  exit 77
fi
[[ $STATUS -eq 0 ]] || fail "--fight --mode 2p exited with $STATUS"
expect 'GameBegin.time.scene = "duel"'
expect 'GameBegin.GameBegin.RandomMap = 12'
expect 'GameManager.GameManager.OnePlayer = false'
expect 'GameManager.GameManager.Survival = false'
expect 'GameManager.GameManager.HealthBar = true'
expect 'GameManager.GameManager.weaponB = 5'
expect 'GameManager.GameManager.weaponR = 7'
expect 'GameManager.GameManager.AiLevel = 4'
expect 'GameManager.GameManager.Outline1 = false'
expect 'GameManager.GameManager.Outline2 = false'
expect 'BarreGauche.transform.self = true'
if grep -q '"Articulation"' "$WORK/dump.json"; then fail "outline pieces remain with --outline off"; fi

run_ok "$WORK/quick.fmk" --fight --mode 1p --left-handed --arena 0
expect 'GameManager.GameManager.OnePlayer = true'
expect 'GameManager.GameManager.LeftUser = true'
expect 'Left Joystick.transform.self = true'
expect 'Right Joystick.transform.self = false'
expect 'GameBegin.GameBegin.RandomMap = 0'

run_ok "$WORK/quick.fmk" --fight --mode survival2p
expect 'GameManager.GameManager.Survival = true'
expect 'GameManager.GameManager.TwoPlayerSurvival = true'
expect 'GameManager.GameManager.OnePlayer = false'
expect 'GameBegin.GameBegin.RandomMap = -1'

refused() {
  local want=$1
  shift
  run "$WORK/quick.fmk" "$@"
  [[ $STATUS -eq 2 ]] || fail "$* exited with $STATUS, want 2"
  [[ $(wc -l <"$WORK/err") -eq 1 ]] || fail "$* printed more than one line"
  grep -qF -- "$want" "$WORK/err" || fail "$*: the error does not say \"$want\""
}
refused '--arena needs an arena number from 0 to 31' --fight --arena 40
refused '--blue needs a weapon number from 0 to 30' --fight --blue -1
refused '--level needs a computer level from 1 to 10' --fight --level x
refused '--mode needs 1p, 2p, survival or survival2p' --fight --mode 3p
refused '--health needs on or off' --fight --health maybe
refused '--mode needs --fight' --mode 2p
echo "setup_quickstart: ok"
