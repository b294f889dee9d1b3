#include "weapons/melee/sci.h"

#include "fighter/player_direction.h"
#include "platform/fields.h"

namespace fm {

void SCi::describe(Fields& f) {
  f.add("SkinChoose", SkinChoose);
  f.add("Montagne", Montagne);
  f.add("leftJoystick", leftJoystick);
  f.add("rightJoystick", rightJoystick);
  f.add("direction", direction);
  f.add("Power", Power);
  f.add("timeFirsAtt", timeFirsAtt);
  f.add("Cooldown", Cooldown);
  f.add("rb", rb);
  f.add("PlayerOneOrTwo", PlayerOneOrTwo);
  f.add("PowerhitReady", PowerhitReady);
  f.add("directionChosen", directionChosen);
  f.add("maniment", maniment);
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

void SCi::paintCue(Color c) {
  if (Sprite* s = symboleUlt.get()) s->color = c;
}

}  // namespace fm
