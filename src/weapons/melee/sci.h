// The saw: held in the weapon arm, which takes the handling push. Its
// power stretches the blade (every object below the saw) to five times
// its length for 85 steps.
#pragma once

#include "combat/weapon_frame.h"
#include "platform/physics.h"
#include "platform/render.h"

namespace fm {

class SCi : public CooldownWeapon {
  FM_COMPONENT(SCi)
 public:
  static constexpr int kCooldown = 220;
  static constexpr int kShrinkAt = 135;  // 85 steps after firing
  static constexpr float kStretch = 5.0f;

  ObjectRef Montagne;  // not used
  Ref<Rigidbody> Bras;
  Ref<Rigidbody> AutreBras;  // not used
  Ref<Sprite> symboleUlt;
  float ReculLance = 0.0f;    // not used
  bool StopContinue = false;  // not used
  ObjectRef Corps;            // not used

  void describe(Fields& f) override;
  void onFixedStep() override;
  // A saw put away while stretched gets its blade back to length.
  void onHide() override;

  bool stretched() const { return stretched_; }

 protected:
  int cooldownAfterFiring() const override { return kCooldown; }
  Rigidbody* pushBody() override { return Bras.get(); }
  void firePower() override;
  void paintCue(Color c) override;
  Color afterFiringColor() const override { return {0, 0, 0, 1}; }

 private:
  void stretch(float factor);
  bool stretched_ = false;
};

}  // namespace fm
