// The run of frame fields that most cooldown weapons register in the
// same order, from the aim to the handling strength, written once.
#pragma once

#include "combat/weapon_frame.h"
#include "platform/fields.h"

namespace fm::frame_fields {

// direction, Power, timeFirsAtt, Cooldown, rb, PlayerOneOrTwo,
// PowerhitReady, directionChosen, maniment.
inline void describeAimToManiment(Fields& f, CooldownWeapon& w) {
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

}  // namespace fm::frame_fields
