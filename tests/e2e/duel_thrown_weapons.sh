#!/usr/bin/env bash
# The bow, boomerang, guitar, bombs and throwing stars in real matches:
# each against the sword and against itself.
#  - The computer plays red with the weapon for 30 s in the closed tower
#    (its pit switched off, no health bars), then stops; 8 s later no projectile
#    or effect is left shown, neither fighter is left faded and no
#    position is NaN.
#  - A computer-against-computer demo duel with the weapon runs to its
#    end with nothing on stderr (sanitizers included).
source "$(dirname "${BASH_SOURCE[0]}")/common.bash" "$@"

WEAPONS=(7 8 13 15 28)
# Objects that must have hidden themselves once their weapon rests.
EFFECTS=(Fleche Impact Bombe Explosion Montagne Feu Laser UpSouffle RandomAttackNote)

cat >"$WORK/rest.fmk" <<SCRIPT
set Oubliette endgame STOP true
step 1500
set bout2 PlayerDirection AI false
step 400
dump $WORK/dump.json
print Tete sprite color
print "Tete (3)" sprite color
SCRIPT

for w in "${WEAPONS[@]}"; do
  for blue in 1 "$w"; do
    what="red $w against blue $blue"
    run_fm "$WORK/out" "$WORK/err" --headless --script "$WORK/rest.fmk" --seed "$w" \
      --fight --mode 1p --blue "$blue" --red "$w" --arena 28 --health off --level 10
    expect_status 0 "$what"
    [[ ! -s "$WORK/err" ]] || fail "$what: stderr: $(cat "$WORK/err")"
    if grep -q -E '"position": \[[^]]*null' "$WORK/dump.json"; then
      grep -E '"position": \[[^]]*null' "$WORK/dump.json" | cut -c1-160 >&2
      fail "$what: a position is not a number"
    fi
    for e in "${EFFECTS[@]}"; do
      if grep -E "^  \{\"name\": \"$e\", [^{]*\"active\": true" "$WORK/dump.json" >"$WORK/left"; then
        cut -c1-160 "$WORK/left" >&2
        fail "$what: $e is still shown"
      fi
    done
    for head in "Tete" "Tete (3)"; do
      colour=$(value_of "$WORK/out" "$head.sprite.color")
      [[ "$colour" == *", 1)" ]] || fail "$what: $head is left faded: $colour"
    done
  done
done

for w in "${WEAPONS[@]}"; do
  for other in 1 "$w"; do
    run_fm "$WORK/out" "$WORK/err" --demo --headless --blue "$w" --red "$other" --seed 4 --matches 1
    expect_status 0 "demo $w against $other"
    [[ ! -s "$WORK/err" ]] || fail "demo $w against $other: stderr: $(cat "$WORK/err")"
    grep -q -E '^match 1: winner=(blue|red|none) ending=(fall-out|health|time) steps=[0-9]+ seed=4$' \
      "$WORK/out" || fail "demo $w against $other: $(cat "$WORK/out")"
  done
done
echo "duel thrown weapons: ok"
