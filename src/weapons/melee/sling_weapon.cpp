#include "weapons/melee/sling_weapon.h"

#include "platform/fields.h"

namespace fm {

void SlingWeapon::describeSlingAim(Fields& f) {
  f.add("YoyoMoove", direction);
  f.add("YoyoPower", Power);
}

void SlingWeapon::describeSlingState(Fields& f) {
  f.add("PlayerOneOrTwo", PlayerOneOrTwo);
  f.add("timeFirsAtt", timeFirsAtt);
  f.add("PowerhitReady", PowerhitReady);
  f.add("directionChosen", directionChosen);
  f.add("yoyoPower", yoyoPower);
  f.add("Cooldown", Cooldown);
}

}  // namespace fm
