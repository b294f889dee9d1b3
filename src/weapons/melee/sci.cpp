#include "weapons/melee/sci.h"

#include "fighter/player_direction.h"
#include "platform/fields.h"

namespace fm {

void SCi::onFixedStep() {
  CooldownWeapon::onFixedStep();
  if (Cooldown == kShrinkAt && stretched_) {
    stretch(1.0f / kStretch);
    stretched_ = false;
  }
}

void SCi::firePower() {
  // Firing again while stretched (a cooldown cut short) keeps one stretch.
  if (stretched_) return;
  stretch(kStretch);
  stretched_ = true;
}

void SCi::onHide() {
  if (!stretched_) return;
  stretch(1.0f / kStretch);
  stretched_ = false;
}

// Every object below the saw, at any depth, but not the saw itself.
void SCi::stretch(float factor) {
  struct Walk {
    float factor;
    void operator()(GameObject& o) const {
      for (GameObject* c : o.children()) {
        if (!c->get<SCi>()) {
          Vec3 s = c->localScale();
          c->setLocalScale({s.x, s.y * factor, s.z});
        }
        (*this)(*c);
      }
    }
  };
  Walk{factor}(object());
}

}  // namespace fm
