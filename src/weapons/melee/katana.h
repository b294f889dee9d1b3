// The katana. Its power sets the blade on fire for 148 steps, during
// which its handling push is ten times stronger, so it whirls with great
// force.
#pragma once

#include "combat/weapon_frame.h"

namespace fm {

class katana : public CooldownWeapon {
  FM_COMPONENT(katana)
 public:
  ObjectRef Montagne;
  int StatePower = 0;  // drawn at creation and on each firing
  float speed = 0.0f;
  ObjectRef fire;  // the flames on the blade
  Ref<Sprite> symboleUlt;
  int FireCooldown = 0;  // steps left of the fire power
  Ref<RadialForceField> KnockBack;
  Ref<CircleCollider> KnockBackTaille;

  static constexpr int kCooldown = 375;
  static constexpr int kFireSteps = 150;
  static constexpr int kFireOutAt = 2;
  static constexpr float kFireHandling = 10.0f;
  static constexpr Color kBlueStart{0, 1, 1, 1};
  static constexpr Color kRedStart{1, 0, 0, 1};
  static constexpr Color kBurning{1, 1, 1, 0.3f};

  void describe(Fields& f) override;
  void onFixedStep() override;

 protected:
  int cooldownAfterFiring() const override { return kCooldown; }
  void weaponSetUp() override;
  void paintCue(Color c) override;
  Color afterFiringColor() const override { return kBurning; }
  void firePower() override;

 private:
  void drawPower();
};

}  // namespace fm
