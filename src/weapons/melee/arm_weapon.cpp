#include "weapons/melee/arm_weapon.h"

#include "fighter/player_direction.h"
#include "platform/fields.h"

namespace fm {

void melee_parts::describeCooldownCore(Fields& f, CooldownWeapon& w) {
  f.add("direction", w.direction);
  f.add("Power", w.Power);
  f.add("timeFirsAtt", w.timeFirsAtt);
  f.add("Cooldown", w.Cooldown);
  f.add("rb", w.rb);
  f.add("PlayerOneOrTwo", w.PlayerOneOrTwo);
  f.add("PowerhitReady", w.PowerhitReady);
  f.add("directionChosen", w.directionChosen);
  f.add("maniment", w.maniment);
}

void ArmWeapon::describe(Fields& f) {
  f.add("SkinChoose", SkinChoose);
  f.add("Montagne", Montagne);
  f.add("leftJoystick", leftJoystick);
  f.add("rightJoystick", rightJoystick);
  melee_parts::describeCooldownCore(f, *this);
  f.add("Bras", Bras);
  f.add("AutreBras", AutreBras);
  f.add("DirPlayer", DirPlayer);
  f.add("JoystickOnZero", JoystickOnZero);
  f.add("symboleUlt", symboleUlt);
  f.add("isBlue", isBlue);
  describeAudio(f);
  describeManagers(f);
  f.add("ReculLance", ReculLance);
  f.add("StopContinue", StopContinue);
  f.add("Corps", Corps);
}

void ArmWeapon::paintCue(Color c) {
  if (Sprite* s = symboleUlt.get()) s->color = c;
}

}  // namespace fm
