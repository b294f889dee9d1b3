/*
 * Registers the shared sling fields in two blocks, so that a weapon can place its own fields
 * before, between or after them.
 */
#include "weapons/melee/sling_weapon.h"

#include "platform/fields.h"

namespace fm {

void SlingWeapon::describeSlingAim(Fields& f) {
  f.add("YoyoMoove", direction);
  f.add("YoyoPower", Power);
}

void SlingWeapon::describeSlingState(Fields& f) {
  describeFrame(f, {FrameField::PlayerOneOrTwo, FrameField::timeFirsAtt, FrameField::PowerhitReady,
                    FrameField::directionChosen});
  f.add("yoyoPower", yoyoPower);
  describeFrame(f, {FrameField::Cooldown});
}

}  // namespace fm
