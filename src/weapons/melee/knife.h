// The knife. Its power is a burst of up to three throws of a teleporting
// knife, 20 steps apart: each thrown knife gathers its owner where it
// flew (the owner passing through everything meanwhile) and leaves a
// fading slash trail. After the third throw it needs 250 steps.
#pragma once

#include "combat/weapon_frame.h"

namespace fm {

class Knife : public CooldownWeapon {
  FM_COMPONENT(Knife)
 public:
  float speed = 0.0f;
  int numberOfUlt = 0;           // throws made in the current burst
  Ref<LineRenderer> TraceKnife;  // the slash trail
  int timeSlach = 0;             // steps the trail's second point still follows the knife
  float speedYoyoPower = 0.0f;
  float distance = 0.0f;
  Ref<Sprite> ImageIsReady;  // the knife's own sprite: the ready cue
  ObjectRef SliceKnife;      // the thrown teleport knife
  Ref<RadialForceField> KnockBack;
  Ref<CircleCollider> KnockBackTaille;

  static constexpr int kBetweenThrows = 20;
  static constexpr int kAfterBurst = 250;
  static constexpr int kThrowsPerBurst = 3;
  static constexpr float kThrow = 50.0f;  // impulse per unit of aim
  static constexpr int kSlashFollows = 30;
  static constexpr float kKnockBackStrength = 1006.0f;
  static constexpr float kKnockBackRadius = 1.2f;

  Knife() { sling = true; }

  void describe(Fields& f) override;
  void onFixedStep() override;
  void onDestroy() override;
  void onHide() override;
  // A thrown knife still out is taken back, which makes its owner solid
  // (when the knife is hidden and when the match ends).
  void restoreFighter();

 protected:
  int cooldownAfterFiring() const override { return kBetweenThrows; }
  void weaponSetUp() override;
  void paintCue(Color c) override;

 private:
  void throwKnife();
  void fadeTrail();
};

}  // namespace fm
