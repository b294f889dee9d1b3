// The javelin: held in one arm, which takes the handling push, while the
// other arm is pushed the opposite way for balance. Its power throws a
// javelin along the last aim; a javelin still in flight is taken back
// and thrown anew.
#pragma once

#include "weapons/melee/arm_weapon.h"

namespace fm {

class Lancier : public ArmWeapon {
  FM_COMPONENT(Lancier)
 public:
  static constexpr int kCooldown = 200;
  static constexpr float kThrowImpulse = 25.0f;

  void onFixedStep() override;
  void onHide() override;

 protected:
  int cooldownAfterFiring() const override { return kCooldown; }
  void firePower() override;
  void weaponSetUp() override;

 private:
  // The other arm's hinge, whose limits are off while the javelin is held.
  Ref<HingeJoint> freedHinge_;
};

// On a thrown javelin: its head turns into the way it flies.
class JavelotVol : public Component {
  FM_COMPONENT(JavelotVol)
 public:
  float minSpeed = 1.0f;  // slower than this it tumbles freely

  void describe(Fields& f) override;
  void onFixedStep() override;
};

}  // namespace fm
