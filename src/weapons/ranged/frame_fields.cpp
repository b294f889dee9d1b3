/*
 * Binds members of the weapon passed in to names spelled like the members, one add call after
 * another, so the order of the calls is the order of registration. sideFirst leaves out Cooldown,
 * rb, maniment, DirPlayer and JoystickOnZero, so a component that needs those registered must add
 * them itself.
 */
#include "weapons/ranged/frame_fields.h"

#include "fighter/player_direction.h"
#include "platform/fields.h"

namespace fm::frame_fields {

void sideFirst(Fields& f, CooldownWeapon& w) {
  f.add("SkinChoose", w.SkinChoose);
  f.add("PlayerOneOrTwo", w.PlayerOneOrTwo);
  f.add("leftJoystick", w.leftJoystick);
  f.add("rightJoystick", w.rightJoystick);
  f.add("direction", w.direction);
  f.add("Power", w.Power);
  f.add("timeFirsAtt", w.timeFirsAtt);
  f.add("PowerhitReady", w.PowerhitReady);
  f.add("directionChosen", w.directionChosen);
}

void sticksFirst(Fields& f, CooldownWeapon& w) {
  f.add("SkinChoose", w.SkinChoose);
  f.add("leftJoystick", w.leftJoystick);
  f.add("rightJoystick", w.rightJoystick);
  f.add("direction", w.direction);
  f.add("Power", w.Power);
  f.add("timeFirsAtt", w.timeFirsAtt);
  f.add("Cooldown", w.Cooldown);
  f.add("rb", w.rb);
  f.add("PlayerOneOrTwo", w.PlayerOneOrTwo);
  f.add("PowerhitReady", w.PowerhitReady);
  f.add("directionChosen", w.directionChosen);
  f.add("maniment", w.maniment);
  f.add("DirPlayer", w.DirPlayer);
  f.add("JoystickOnZero", w.JoystickOnZero);
}

}  // namespace fm::frame_fields
