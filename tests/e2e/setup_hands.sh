#!/usr/bin/env bash
# The joysticks that stay by mode and hand: one player right-handed keeps
# the right stick dressed in blue, left-handed keeps the left one, two
# players keep both.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup_common.bash" "$@"
require_fight_scene
run_ok "$E2E/setup_hands.fmk"
mapfile -t shown < <(grep -F 'Joystick.transform.self = ' "$WORK/out" | sed 's/.*= //')
[[ "${shown[*]}" == "false true true false true true" ]] ||
  fail "sticks shown: ${shown[*]}, want false true  true false  true true"
mapfile -t bases < <(grep -F 'Joystick Base.sprite.color = ' "$WORK/out" | sed 's/.*= //')
[[ "${bases[0]}" == "(0, 0, 1, 1)" ]] || fail "right-handed base is ${bases[0]}"
[[ "${bases[1]}" != "(0, 0, 1, 1)" ]] || fail "left-handed play recoloured the right stick"
expect 'Right Joystick/Joystick Knob.sprite.color = (0, 1, 1, 0.3)'
echo "setup_hands: ok"
