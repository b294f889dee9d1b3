// The boots: worn on both feet, they make the legs turn very fast, so
// the legs are the weapon. Their power is a jump kick: the body is
// thrown straight up and the next thing a boot touches sets off a blast.
#pragma once

#include "fighter/jambe.h"
#include "platform/physics.h"
#include "platform/render.h"
#include "weapons/melee/sling_weapon.h"

namespace fm {

class Boot : public SlingWeapon {
  FM_COMPONENT(Boot)
 public:
  static constexpr int kCooldown = 200;
  static constexpr float kLegSpeed = 2000.0f;
  static constexpr float kKickImpulse = 75.0f;
  static constexpr float kKnockBackStrength = 1045.0f;
  static constexpr float kKnockBackRadius = 1.61f;

  float speed = 0.0f;  // not used
  Ref<Jambe> vite;
  Ref<Jambe> vite2;
  ObjectRef YOYO;  // carries the trail
  Ref<ParticleEmitter> TrailYOYO;
  ObjectRef ExplosionYoyo;   // the kick's blast
  bool GoOn = false;         // the kick is live: the next contact explodes
  Ref<Sprite> ImageIsReady;  // not used
  Ref<RadialForceField> KnockBack;
  Ref<CircleCollider> KnockBackTaille;
  Clip PowerAbilityExplosion = Clip::None;
  Ref<ParticleEmitter> otherTrail;  // the other boot's trail, painted with this one

  Boot() { pushTiming = HandlingPush::None; }

  void describe(Fields& f) override;
  void onFixedStep() override;
  void onShow() override;
  // Put away, the boots give the legs their own speed back.
  void onHide() override;
  void onContactBegin(const Contact& c) override;
  // A boot touched something (this boot or the other one).
  void touched(Vec2 at, float rotation);

 protected:
  int cooldownAfterFiring() const override { return kCooldown; }
  void weaponSetUp() override;
  void firePower() override;

 private:
  void paintTrails(Color c);
  void wearOn(bool on);
  float ownLegSpeed_[2] = {0.0f, 0.0f};
  bool worn_ = false;
};

// On the other boot: hands its contacts to the boots' component.
class BootRelay : public Component {
  FM_COMPONENT(BootRelay)
 public:
  Ref<Boot> boots;

  void describe(Fields& f) override;
  void onContactBegin(const Contact& c) override;
};

}  // namespace fm
