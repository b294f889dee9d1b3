// The boomerang: held in the hand by a hinge; its power throws it with
// spin. It is pulled back toward the hand all the time, harder the
// farther it is, and is caught again once back near the hand; hits on
// fighters and weapons make it briefly intangible and kick it homeward.
#pragma once

#include "combat/weapon_frame.h"

namespace fm {

class Boomerang : public WeaponFrame {
  FM_COMPONENT(Boomerang)
 public:
  static constexpr float kMaxSpeed = 50.0f;
  static constexpr float kCatchDistance = 5.0f;
  static constexpr int kCatchAfter = 20;  // steps after the throw
  static constexpr int kIntangibleSteps = 20;
  static constexpr int kKickAfterFighter = 80;
  static constexpr int kKickAfterWeapon = 40;
  static constexpr int kKickAgain = 40;
  // The hit values while flying and once caught again.
  static constexpr float kThrownChoc = 13.0f;
  static constexpr float kThrownDamage = 0.15f;
  static constexpr float kHeldChoc = 11.5f;
  static constexpr float kHeldDamage = 0.145f;

  ObjectRef bras;  // the owner's hand
  Vec2 power;
  Ref<Rigidbody> rb;
  float speed = 8.0f;
  float retrunspeed = 1.6f;
  float Distance = 0.0f;
  Ref<HingeJoint> BoomGrab;  // enabled: held
  Ref<CollisionWeapon> BoomStat;
  int timeToRetakeBoomerang = 0;
  float Veloce = 0.0f;
  ObjectRef AutreBoomerang;
  int TimeRepear = 0;
  int InitialLayer = 0;
  ObjectRef explosion;
  int timeRecoverBoomerang = 0;

  bool held() const;

  void describe(Fields& f) override;
  void onCreate() override;
  void onFixedStep() override;
  void onContactBegin(const Contact& c) override;

 private:
  Vec2 toHand() const;
  void setLayers(int layer);
  void restartEffectAt(Vec2 p);
};

}  // namespace fm
