#!/usr/bin/env bash
# The power weapons (light sabre, boxing gloves, armoured hand, gauntlet
# of powers) in real duels, each against the sword and against itself:
# blue swings and fires by script, red is the strongest computer. After
# a long match nothing is NaN, and once both sides have stopped, every
# effect has hidden itself, the human no longer drifts from a scramble and the
# meteor shower is off. The match is kept going: no health bars, on the
# closed tower with its one way out (the pit under the electric strips)
# switched off.
source "$(dirname "${BASH_SOURCE[0]}")/duel_common.bash" "$@"

# effects WEAPON SIDE: the effect objects of that weapon on side 1 or 2.
effects() {
  local s=$2 pool
  [[ $s == 1 ]] && pool=LightSaberBleu || pool=LightSaberRouge
  case $1 in
    25) echo "$pool/Eclair" "$pool/Poussee" ;;
    9) echo "Punch$s/Poing 1" "Punch$s/Poing 2" "Punch$s/Propulseur" "Punch$s$s/Propulseur" ;;
    29) echo "IronHand$s/Flamme" "IronHand$s/Boule de feu" "IronHand$s/Laser" "IronHand$s/Propulsion" ;;
    23) echo "Gauntlet$s/TrouNoir" "Gauntlet$s/Ralentissement" "Gauntlet$s/Rayon" "Gauntlet$s/Protection" ;;
  esac
}

play() {
  local blue=$1 red=$2 script="$WORK/duel-$1-$2.fmk"
  {
    echo "set Oubliette endgame STOP true"
    echo "step 120"
    for _ in $(seq 30); do
      echo "stick left 0.25 0.02"
      echo "step 30"
      echo "release left"
      echo "step 6"
      echo "stick left -0.08 0.25"
      echo "step 30"
      echo "release left"
      echo "step 6"
    done
    echo "print GameBegin time scale"
    # Both sides stop: red's computer lets go of its weapon.
    echo "set bout2 PlayerDirection AI false"
    echo "step 400"
    echo "print GameBegin time scale"
    echo "print bout PlayerDirection Devx"
    echo "print bout PlayerDirection Devy"
    local side weapon name
    for side in 1 2; do
      [[ $side == 1 ]] && weapon=$blue || weapon=$red
      [[ $weapon == 23 ]] && echo "print \"Gauntlet$side/Pluie de meteores\" MeteoreApparition Enable"
      while read -r name; do
        [[ -n $name ]] && echo "print \"$name\" transform active"
      done < <(effects "$weapon" "$side" | sed 's/ \([A-Z]\)/\n\1/g')
    done
    echo "dump"
  } >"$script"
  duel "$script" --mode 1p --level 10 --arena 28 --health off --blue "$blue" --red "$red"
  if grep -q -i -E '(^|[^a-z])-?nan([^a-z]|$)' "$WORK/out"; then
    fail "$blue against $red: a NaN in the scene"
  fi
  local ended
  ended=$(grep -c -x -F "GameBegin.time.scale = 0" "$WORK/out" || true)
  if ((ended == 0)); then
    if grep -E '\.transform\.active = true|Enable = true' "$WORK/out"; then
      fail "$blue against $red: an effect is still shown"
    fi
    # The human's offsets are only ever written by a scramble (the
    # computer's own moods write its own).
    if grep -E '^bout\.PlayerDirection\.Dev[xy] = ' "$WORK/out" | grep -v -x -E '.* = 0'; then
      fail "$blue against $red: a fighter still drifts"
    fi
  fi
  echo "duel $blue against $red: ok (match ended: $((ended > 0)))"
}

for weapon in ${ONLY:-25 9 29 23}; do
  play "$weapon" 1
  play 1 "$weapon"
  play "$weapon" "$weapon"
done
