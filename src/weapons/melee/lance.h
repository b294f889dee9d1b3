// The spear: a long shaft held in the hand and swung by its own body.
// Its power is a flurry of thrusts: for 70 steps the spear slides
// forward and back through the hand (the anchor of its hand joint moves
// along the shaft), pushed along the last aim on every forward stroke,
// with its angle locked.
#pragma once

#include "platform/physics.h"
#include "platform/render.h"
#include "weapons/melee/sling_weapon.h"

namespace fm {

class Lance : public SlingWeapon {
  FM_COMPONENT(Lance)
 public:
  static constexpr int kCooldown = 200;
  static constexpr int kFlurryUntil = 130;  // strokes while Cooldown is above this
  static constexpr float kThrustFactor = 5.0f;
  static constexpr float kBackSlowdown = 1.5f;
  static constexpr float kForwardEnd = 0.65f;
  static constexpr float kBackEnd = -0.1f;

  float speed = 0.0f;  // handling and thrust strength
  Ref<HingeJoint> JointManche;
  ObjectRef YOYO;
  float speedYoyoPower = 0.0f;
  float NewAnchorSpeed = 0.3f;
  bool AvantArriere = false;  // false: forward stroke, true: back stroke
  Ref<Sprite> ImageIsReady;
  float realVelocity = 0.0f;
  bool avant = false;  // the current forward stroke's sound has played

  Lance() { firingSound = false; }

  void describe(Fields& f) override;
  void onHide() override;

 protected:
  int cooldownAfterFiring() const override { return kCooldown; }
  float pushStrength() const override { return speed; }
  void firePower() override;
  void powerStep() override;
  void paintCue(Color c) override;

 private:
  void setAnchorY(float y);
  float anchorY() const;
};

}  // namespace fm
