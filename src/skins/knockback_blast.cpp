/*
 * Shows the linked object whenever its own is shown; an empty link does nothing.
 */
#include "skins/knockback_blast.h"

#include "platform/fields.h"

namespace fm {

void explsionActiveKnockBack::describe(Fields& f) { f.add("KnockBack", KnockBack); }

void explsionActiveKnockBack::onShow() {
  if (GameObject* o = KnockBack.get()) o->setActive(true);
}

}  // namespace fm
