#!/usr/bin/env bash
# A fall-out ends a real duel: the first fighter to leave the arena loses,
# the victory and the match are counted once, game time stops, the end
# panel names the winner with the series score, and the host is told.
source "$(dirname "${BASH_SOURCE[0]}")/duel_common.bash" "$@"

duel "$HERE/duel_fallout.fmk" --mode 2p --arena 0 "${SWORDS[@]}"
in_order \
  "GameManager.GameManager.nombreParty = 0" \
  "EndPanel.transform.active = false" \
  "log> Falaise droite" \
  "host> BtnClick EndGame" \
  "GameManager.GameManager.GaucheVictory = 1" \
  "GameManager.GameManager.DroiteVictory = 0" \
  "GameManager.GameManager.nombreParty = 1" \
  "GameManager.GameManager.IsEnd = true" \
  "Falaise droite.endgame.STOP = true" \
  "Limite Gauche.collider.enabled = false" \
  "Tete (3).body.constraints = 7" \
  "*.time.scale = 0" \
  "EndPanel.transform.active = true" \
  'EndGame/Winner.text.text = "蓝方获胜！"' \
  'EndGame/Victories.text.text = "蓝方 1 : 0 红方"' \
  "Left Joystick.transform.active = false" \
  "*.time.scale = 0" \
  "GameManager.GameManager.GaucheVictory = 1"
(($(count_lines "host> BtnClick EndGame") == 1)) || fail "the host heard of the end more than once"
mapfile -t frozen < <(grep -F "Corps d.transform.position = " "$WORK/out")
[[ "${frozen[0]}" == "${frozen[1]}" ]] || fail "the red fighter moved under the end panel: ${frozen[*]}"

# The same seed plays the same match.
cp "$WORK/out" "$WORK/first"
duel "$HERE/duel_fallout.fmk" --mode 2p --arena 0 "${SWORDS[@]}"
cmp -s "$WORK/first" "$WORK/out" || { diff "$WORK/first" "$WORK/out" >&2; fail "the same seed gave another match"; }

# Either side, several arenas and zones: ARENA SIDE X WINNER (a side's
# stick held at X walks that fighter off the arena).
cases=(
  "0 left -0.25 red"    # blue walks off the left end
  "7 left -0.25 red"    # blue leaves the valley over the left crest
  "15 right 0.25 blue"  # red walks off the sky bridge
)
for c in "${cases[@]}"; do
  read -r arena side x winner _ <<<"$c"
  printf 'step 60\nstick %s %s 0\nstep 600\nprint GameManager GameManager GaucheVictory\nprint GameManager GameManager DroiteVictory\nprint GameManager GameManager nombreParty\nprint EndPanel transform active\n' \
    "$side" "$x" >"$WORK/case.fmk"
  duel "$WORK/case.fmk" --mode 2p --arena "$arena" "${SWORDS[@]}"
  if [[ $winner == blue ]]; then blue=1 red=0; else blue=0 red=1; fi
  in_order "GameManager.GameManager.GaucheVictory = $blue" "GameManager.GameManager.DroiteVictory = $red" \
    "GameManager.GameManager.nombreParty = 1" "EndPanel.transform.active = true"
  (($(count_lines "host> BtnClick EndGame") == 1)) || fail "arena $arena: EndGame not sent once"
done

# The lava of arena 11 is a fall-out zone of the arena itself.
printf 'step 60\nprint Lave endgame STOP\nset "Tete (3)" transform position (0, -5.5, 0)\nstep 3\nprint Lave endgame STOP\nprint GameManager GameManager GaucheVictory\nprint * time scale\n' >"$WORK/lava.fmk"
duel "$WORK/lava.fmk" --mode 2p --arena 11 "${SWORDS[@]}"
in_order "Lave.endgame.STOP = false" "log> Lave" "Lave.endgame.STOP = true" \
  "GameManager.GameManager.GaucheVictory = 1" "*.time.scale = 0"
# A fighter flung beyond the world bound (hidden, out of the physics)
# loses as one that fell off the arena: HEAD|X|Y|WINNER.
flung=(
  '"Tete (3)"|0|200000|blue'
  '"Tete"|-300000|0|red'
)
for c in "${flung[@]}"; do
  IFS='|' read -r head x y winner <<<"$c"
  printf 'step 60\nset %s transform position (%s, %s, 0)\nstep 5\nprint GameManager GameManager GaucheVictory\nprint GameManager GameManager DroiteVictory\nprint GameManager GameManager nombreParty\nprint EndPanel transform active\n' \
    "$head" "$x" "$y" >"$WORK/flung.fmk"
  duel "$WORK/flung.fmk" --mode 2p --arena 0 "${SWORDS[@]}"
  if [[ $winner == blue ]]; then blue=1 red=0; else blue=0 red=1; fi
  in_order "log> body ${head} left the world at ($x, $y): hidden" "host> BtnClick EndGame" \
    "GameManager.GameManager.GaucheVictory = $blue" "GameManager.GameManager.DroiteVictory = $red" \
    "GameManager.GameManager.nombreParty = 1" "EndPanel.transform.active = true"
  (($(count_lines "host> BtnClick EndGame") == 1)) || fail "$head flung out: EndGame not sent once"
done
echo "duel fall-out: ok"
