// The yo-yo: a heavy disc on a string from the weapon hand, steered by a
// push along the aim. Its power sets off a blast at the yo-yo and
// freezes the yo-yo where it is for 50 steps (the string holds the hand
// meanwhile). Striking a weapon brakes it sharply for a few steps.
#pragma once

#include "platform/physics.h"
#include "platform/render.h"
#include "weapons/melee/sling_weapon.h"

namespace fm {

class Yoyo : public SlingWeapon {
  FM_COMPONENT(Yoyo)
 public:
  static constexpr int kCooldown = 200;
  static constexpr int kFrozenAbove = 150;  // frozen while Cooldown is above this
  static constexpr float kSteerFactor = 1.2f;
  static constexpr float kKnockBackStrength = 1030.0f;
  static constexpr float kKnockBackRadius = 1.26f;
  static constexpr float kClashBrake = 1.3f;
  static constexpr float kBrakeStep = 1.4f;
  static constexpr int kBrakeSteps = 3;
  static constexpr Color kFiredColor{0.7f, 0.7f, 0.7f, 1.0f};
  static constexpr Color kBlueCue{0.0f, 0.3f, 1.0f, 1.0f};
  static constexpr Color kRedCue{1.0f, 0.3f, 0.0f, 1.0f};

  ObjectRef Bras;      // the hand that holds the string
  float speed = 0.0f;  // handling strength
  ObjectRef YOYO;      // carries the trail
  Ref<ParticleEmitter> TrailYOYO;
  ObjectRef ExplosionYoyo;          // the flash at the yo-yo
  ObjectRef ExplosionYoyoCollider;  // the blast, set off where the yo-yo is
  Ref<LineRenderer> filDuYoyo;
  float speedYoyoPower = 0.0f;
  float distance = 0.0f;
  Ref<Sprite> ImageIsReady;
  float realVelocity = 0.0f;
  Ref<RadialForceField> KnockBack;
  Ref<CircleCollider> KnockBackTaille;
  int stopCounter = 0;

  Yoyo() { pushTiming = HandlingPush::None; }

  void describe(Fields& f) override;
  void onFixedStep() override;
  // Drawn again after the frame's steps, so the string meets the hand
  // where both are shown.
  void onLateFrame() override { drawString(); }
  void onContactBegin(const Contact& c) override;
  // Put away or at the end of a match, a frozen yo-yo lets go.
  void onHide() override;
  void onDestroy() override;
  void releaseFreeze();

 protected:
  int cooldownAfterFiring() const override { return kCooldown; }
  void weaponSetUp() override;
  void firePower() override;

 private:
  void paint(Color trail, Color cue);
  void drawString();
};

}  // namespace fm
