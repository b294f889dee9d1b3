// The sling family of the weapon frame: the aim is `YoyoMoove`, the
// remembered aim `YoyoPower` (frozen for the first 50 steps after
// firing), and a second counter `yoyoPower` that is 30 when the power
// fires and runs down one per step. The yo-yo, the boots, the spear and
// the shield are built on it.
#pragma once

#include "combat/weapon_frame.h"

namespace fm {

class SlingWeapon : public CooldownWeapon {
 public:
  static constexpr int kPowerCount = 30;

  int yoyoPower = 0;

  SlingWeapon() { sling = true; }

  // The frame's step with yoyoPower counted first.
  void onFixedStep() override {
    --yoyoPower;
    CooldownWeapon::onFixedStep();
  }

 protected:
  // The frame fields every sling weapon declares in the same order,
  // between the weapon's own ones: the aim, the side, the counters.
  void describeSlingAim(Fields& f);    // YoyoMoove, YoyoPower
  void describeSlingState(Fields& f);  // PlayerOneOrTwo .. directionChosen, yoyoPower, Cooldown
};

}  // namespace fm
