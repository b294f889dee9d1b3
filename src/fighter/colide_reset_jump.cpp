/*
 * A part on layer 9 or 11 uses up the pick-up, which hides itself and then enlarges the bodies
 * under that part's parent.
 */
#include "fighter/colide_reset_jump.h"

#include "platform/fields.h"
#include "platform/physics.h"

namespace fm {

void ColideResetJump::describe(Fields& f) {
  f.add("mutation", mutation);
  f.add("Stickman", Stickman);
}

void ColideResetJump::onTriggerEnter(const Contact& c) {
  if (!mutation || !c.otherObject) return;
  const int layer = c.otherLayer();
  if (layer != 9 && layer != 11) return;
  // Cleared before the scaling so that another part entering later cannot enlarge the fighter
  // twice.
  mutation = false;
  Stickman = ObjectRef(c.otherObject);
  object().setActive(false);
  GameObject* fighter = c.otherObject->parent();
  if (!fighter) return;
  for (Rigidbody* rb : fighter->getAllInChildren<Rigidbody>(true)) {
    GameObject& o = rb->object();
    Vec3 s = o.localScale();
    o.setLocalScale({s.x * kGrowth, s.y * kGrowth, s.z});
  }
}

}  // namespace fm
