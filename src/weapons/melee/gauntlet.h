// The boxing gloves, one on each hand. They push nothing of their own:
// the hands carry them, and while the feet have lately touched something
// the other hand is steered along the aim too. The power is a rocket
// punch: both gloves are driven along the last aim with jet flames, then
// both fists fly off while the gloves vanish for a moment.
#pragma once

#include <vector>

#include "combat/weapon_frame.h"
#include "platform/physics.h"

namespace fm {

class Gauntlet : public WeaponFrame {
  FM_COMPONENT(Gauntlet)
 public:
  static constexpr int kCooldown = 239;
  static constexpr int kUltTime = 150;
  static constexpr int kRocketUntil = 121;  // the gloves are driven while UltTime >= this
  static constexpr int kLaunchAt = 119;     // the fists fly off
  static constexpr int kBackAt = 80;        // the gloves come back
  static constexpr int kArmFrom = 1;        // arms once Cooldown is down to this
  static constexpr float kKnockBackStrength = 1060.0f;
  static constexpr float kKnockBackRadius = 1.1f;
  static constexpr float kFistImpulse = 25.0f;
  static constexpr float kSecondHandSlowdown = 1.7f;
  static constexpr float kGloveSlowdown = 1.2f;

  ObjectRef bras;
  float SecondAngle = 0.0f;
  Vec2 power;  // the last non-zero aim
  Ref<Rigidbody> rb;
  float speed = 0.0f;      // rocket speed
  float speedMain = 0.0f;  // steering speed of the other hand
  float Distance = 0.0f;
  Ref<HingeJoint> BoomGrab;
  float Veloce = 0.0f;
  ObjectRef AutreMain;
  ObjectRef AutreGloves;
  int UltTime = 0;
  Ref<Sprite> imageGant;
  Ref<Sprite> autreImageGant;
  int Cooldown = 0;
  Ref<PlayerDirection> Directionplayer;
  ObjectRef Propulse1;
  ObjectRef Propulse2;
  ObjectRef PunchJet1;
  ObjectRef PunchJet2;
  Ref<RadialForceField> KnockBack;
  Ref<CircleCollider> KnockBackTaille;

  void describe(Fields& f) override;
  void onCreate() override;
  void onFixedStep() override;
  // Put away mid-punch, the gloves come back whole and the fists go.
  void onHide() override;

 private:
  void paintGloves(Color c);
  void showGloves(bool on);
  void launch(const ObjectRef& fist, Vec2 from, float angle);
  // The drawn and solid parts of both gloves, found at creation.
  std::vector<Ref<Sprite>> gloveSprites_;
  std::vector<Ref<Collider>> gloveColliders_;
};

}  // namespace fm
