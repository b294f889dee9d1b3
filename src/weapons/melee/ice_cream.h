// The ice cream: a cone swung by its own body. Its power throws the
// scoop out of the cone along the cone's own axis.
#pragma once

#include "combat/weapon_frame.h"
#include "platform/physics.h"
#include "platform/render.h"

namespace fm {

class IceCream : public CooldownWeapon {
  FM_COMPONENT(IceCream)
 public:
  static constexpr int kCooldown = 150;
  static constexpr float kThrowImpulse = 30.0f;
  static constexpr Color kRedReady{1.0f, 0.0f, 0.0f, 1.0f};

  ObjectRef Montagne;  // the thrown scoop
  int StatePower = 0;  // drawn 0..2 at creation and on each firing
  float speed = 0.0f;  // not used
  Ref<Sprite> symboleUlt;

  void describe(Fields& f) override;
  void onHide() override;

 protected:
  int cooldownAfterFiring() const override { return kCooldown; }
  void weaponSetUp() override;
  void firePower() override;
  void paintCue(Color c) override;

 private:
  void drawState();
};

}  // namespace fm
