/*
 * Declares the sword's fields, with `DirPlayer` set between the gauge weapon's two blocks.
 */
#include "weapons/melee/sword.h"

#include "fighter/player_direction.h"
#include "platform/fields.h"

namespace fm {

void Sword::describe(Fields& f) {
  describeGaugeHead(f);
  f.add("DirPlayer", DirPlayer);
  describeGaugeTail(f);
}

}  // namespace fm
