#!/usr/bin/env bash
# The fight camera through the binary: it starts at half-height 11.69,
# then zooms with the fighters' distance (÷4 for two humans, ÷5 against
# the computer) and settles on the midpoint, or on the point weighted
# five to one toward the human.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup_common.bash" "$@"
require_fight_scene
run_ok "$E2E/setup_camera.fmk"
expect 'Main Camera.camera.halfHeight = 11.69'
nums() { grep -F -- "$1 = " "$WORK/out" | sed -n "${2}p" | sed 's/^[^=]*= //; s/[(),]/ /g'; }
for round in 1 2; do
  read -r bx by _ <<<"$(nums 'Corps.transform.position' "$round")"
  read -r rx ry _ <<<"$(nums 'Corps d.transform.position' "$round")"
  hh=$(nums 'Main Camera.camera.halfHeight' $((round + 1)))
  read -r cx _ <<<"$(nums 'Main Camera.transform.position' "$round")"
  div=$([[ $round == 1 ]] && echo 4 || echo 5)
  weight=$([[ $round == 1 ]] && echo 0.5 || echo 0.8333333)
  awk -v bx="$bx" -v by="$by" -v rx="$rx" -v ry="$ry" -v hh="$hh" -v cx="$cx" -v div="$div" \
    -v w="$weight" 'BEGIN {
      d = sqrt((bx - rx) ^ 2 + (by - ry) ^ 2)
      want = 11.69 + (d - 16.9) / div
      if ((hh - want) ^ 2 > 1e-6) { printf "half-height %s, want %f for distance %f\n", hh, want, d; exit 1 }
      tx = w * bx + (1 - w) * rx
      if ((cx - tx) ^ 2 > 0.25) { printf "camera x %s, target %f\n", cx, tx; exit 1 }
    }' || fail "round $round"
done
echo "setup_camera: ok"
