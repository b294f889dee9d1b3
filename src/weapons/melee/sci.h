// The saw: held in the weapon arm, which takes the handling push. Its
// power stretches the blade (every object below the saw) to five times
// its length for 85 steps.
#pragma once

#include "weapons/melee/arm_weapon.h"

namespace fm {

class SCi : public ArmWeapon {
  FM_COMPONENT(SCi)
 public:
  static constexpr int kCooldown = 220;
  static constexpr int kShrinkAt = 135;  // 85 steps after firing
  static constexpr float kStretch = 5.0f;

  void onFixedStep() override;
  // A saw put away while stretched gets its blade back to length.
  void onHide() override;

  bool stretched() const { return stretched_; }

 protected:
  int cooldownAfterFiring() const override { return kCooldown; }
  void firePower() override;

 private:
  void stretch(float factor);
  bool stretched_ = false;
};

}  // namespace fm
