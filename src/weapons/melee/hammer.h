// The hammer: a twin of the sword with a handling push of its own. Its
// dash spins it: while the gauge lasts it is pushed sideways in its own
// axes, toward the side of the last aim.
#pragma once

#include "combat/weapon_frame.h"

namespace fm {

class Hammer : public GaugeWeapon {
  FM_COMPONENT(Hammer)
 public:
  float maniment = 0.0f;  // handling: push per unit of aim, outside a dash
  Ref<RadialForceField> KnockBack;
  Ref<CircleCollider> KnockBackTaille;

  static constexpr float kKnockBackStrength = 1035.0f;
  static constexpr float kKnockBackRadius = 1.1f;

  void describe(Fields& f) override;

 protected:
  void weaponSetUp() override;
  // From the end of a dash until the gauge is full again.
  bool holdAfterDash() const override { return zeroAtteintGaz; }
  void dashMove() override;
  void restStep() override;
};

}  // namespace fm
