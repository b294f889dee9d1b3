// The javelin: held in one arm, which takes the handling push, while the
// other arm is pushed the opposite way for balance. Its power throws a
// javelin along the last aim; a javelin still in flight is taken back
// and thrown anew.
#pragma once

#include "combat/weapon_frame.h"
#include "platform/physics.h"
#include "platform/render.h"

namespace fm {

class Lancier : public CooldownWeapon {
  FM_COMPONENT(Lancier)
 public:
  static constexpr int kCooldown = 200;
  static constexpr float kThrowImpulse = 25.0f;

  ObjectRef Montagne;  // the thrown javelin
  Ref<Rigidbody> Bras;
  Ref<Rigidbody> AutreBras;
  Ref<Sprite> symboleUlt;
  float ReculLance = 0.0f;
  bool StopContinue = false;
  ObjectRef Corps;

  void describe(Fields& f) override;
  void onFixedStep() override;
  void onHide() override;

 protected:
  int cooldownAfterFiring() const override { return kCooldown; }
  void firePower() override;
  void paintCue(Color c) override;
  Color afterFiringColor() const override { return {0, 0, 0, 1}; }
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
