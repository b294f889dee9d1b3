// The frame fields of the ranged weapons, registered in the two declared
// orders their components share.
#pragma once

#include "combat/weapon_frame.h"

namespace fm {

namespace frame_fields {

// SkinChoose, PlayerOneOrTwo, leftJoystick, rightJoystick, direction,
// Power, timeFirsAtt, PowerhitReady, directionChosen (bomb, bow).
void sideFirst(Fields& f, CooldownWeapon& w);
// SkinChoose, leftJoystick, rightJoystick, direction, Power, timeFirsAtt,
// Cooldown, rb, PlayerOneOrTwo, PowerhitReady, directionChosen,
// maniment, DirPlayer, JoystickOnZero (throwing stars, guitar).
void sticksFirst(Fields& f, CooldownWeapon& w);

}  // namespace frame_fields

}  // namespace fm
