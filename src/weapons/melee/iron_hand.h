// The armoured hand: its power is one of three, drawn in advance and
// shown by the colour of its indicator: a flame thrower (puffs of fire
// along the hand), a flight (a jet lifts or drives down the owner's
// body) or a laser shot.
#pragma once

#include "combat/weapon_frame.h"

namespace fm {

class IronHand : public CooldownWeapon {
  FM_COMPONENT(IronHand)
 public:
  static constexpr int kFlameThrower = 0;
  static constexpr int kFlight = 1;
  static constexpr int kLaser = 2;
  static constexpr int kCooldown = 140;
  static constexpr int kFlightCooldown = 100;
  static constexpr int kPuffEvery = 15;
  static constexpr int kFlameEnd = 30;     // the last puff is put out at this Cooldown
  static constexpr int kUnlockAt = 125;    // the hand may turn again
  static constexpr int kFlightEnd = 20;    // the jet stops
  static constexpr float kLift = -405.0f;  // force on the body per unit of aim y
  static constexpr float kPuffImpulse = 40.0f;
  static constexpr float kLaserImpulse = 140.0f;
  static constexpr float kTurn = -90.0f;  // the effects point along the hand
  static constexpr Color kColors[3] = {{1, 0, 0, 0.9f}, {0, 1, 0, 0.9f}, {1, 0, 1, 0.9f}};

  ObjectRef Laser;
  ObjectRef Flamme;
  ObjectRef FlammeEffect;
  ObjectRef Propulsion;
  int StatePower = 0;
  float speed = 0.0f;
  Ref<PlayerDirection> DirIronHand;
  Clip PowerAbilityFly = Clip::None;
  Clip PowerAbilityFire = Clip::None;
  Clip PowerAbilityLaser = Clip::None;
  Ref<Sprite> Indic;
  bool flametrow = false;
  bool Flight = false;
  Ref<Rigidbody> Corps;
  Vec2 FlightDir;

  IronHand() { firingSound = false; }

  void describe(Fields& f) override;
  // Put away mid-power, the hand turns freely again and the jets go out.
  void onHide() override;

 protected:
  int cooldownAfterFiring() const override { return kCooldown; }
  void weaponSetUp() override;
  void firePower() override;
  void powerStep() override;
  void paintCue(Color) override;
  Color afterFiringColor() const override { return {1, 1, 1, 0.5f}; }

 private:
  // Places an effect on the hand, turned along it, and shows it.
  GameObject* placeOnHand(const ObjectRef& effect, bool restart);
  void play(Clip c);
};

}  // namespace fm
