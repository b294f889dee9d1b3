// The three firearms: the gun, the sniper rifle and the rocket launcher.
// While the fighter aims they fire ordinary shots by themselves at a
// fixed interval from a pool, pausing to reload after every fourth; their
// power is a big shot (a fan of three bullets, one heavy bullet, one big
// rocket with a recoil that can lift the fighter). The weapon's sprite
// shows readiness. `ball` is the short-lived projectile of bullets and
// rockets: it vanishes a few steps after its first contact and sets off
// its impact effect there.
#pragma once

#include <vector>

#include "combat/weapon_frame.h"

namespace fm {

class ball : public Component {
  FM_COMPONENT(ball)
 public:
  ObjectRef shootExplosion;  // the impact effect
  int TimeDestroy = 0;       // counts down after the first contact
  bool IsViolet = false;     // no impact effect
  bool InstantDestroy = false;

  static constexpr int kAfterContact = 5;
  static constexpr int kAfterWeapon = 4;
  static constexpr int kInstant = 2;

  void describe(Fields& f) override;
  void onShow() override { TimeDestroy = 0; }
  void onFixedStep() override;
  void onContactBegin(const Contact& c) override;
};

// What the three share; each names its own differences.
class Firearm : public CooldownWeapon {
 public:
  std::vector<ObjectRef> arrow;  // the pool of ordinary projectiles
  ObjectRef SuperBullet;         // the big projectile
  Vec2 BulletSpeed;              // shot impulse in the projectile's own axes; y set per shot
  int CoolDownShoot = 0;         // steps since the last ordinary shot
  float speed = 0.0f;            // factor of the weapon's own moves (kick, recoil)
  Ref<Sprite> gunsprite;         // shows readiness
  int ShootNumber = 0;           // ordinary shots since the last reload
  int ReloadTime = 0;            // steps left in the reload pause
  Clip PowerAbilityBigShot = Clip::None;

  static constexpr int kShotsPerReload = 4;
  // Values of Cooldown this high come only from its start.
  static constexpr int kCarryFrom = 221;

  Firearm() { firingSound = false; }
  void onFixedStep() override;

 protected:
  struct Rules {
    int interval;          // CoolDownShoot needed between ordinary shots
    int reload;            // ReloadTime set after the fourth shot
    bool waitsForReload;   // ordinary fire pauses while reloading
    bool clearsEveryStep;  // constraints cleared every step below kCarryFrom
    Color recharging;      // gunsprite while the power recharges
    Color readyBlue;       // ... when ready, per side
    Color readyRed;
  };
  virtual const Rules& rules() const = 0;
  // BulletSpeed.y of an ordinary shot.
  virtual float shotSpeed() const = 0;
  // Right after an ordinary shot (the weapon's kick).
  virtual void afterShot(GameObject& projectile);
  virtual void onReload() {}
  // The power; Cooldown and the sound are its own.
  virtual void bigShot() = 0;
  // Every step after the power's handling (the launcher's recoil).
  virtual void afterPower() {}

  void weaponSetUp() override;
  void paintCue(Color c) override;

  // Moves a projectile to the weapon, turned `turn` degrees more, and
  // shows it (restarting it when `restart`).
  void place(GameObject& projectile, float turn, bool restart);
  void push(GameObject& projectile, Vec2 impulse);
  void kick(float factor);
  void describeFirearm(Fields& f);

 private:
  void ordinaryFire();
};

class Gun : public Firearm {
  FM_COMPONENT(Gun)
 public:
  ObjectRef SuperBullet1;  // the fan's side bullets
  ObjectRef SuperBullet2;
  float Speed = 0.0f;
  ObjectRef Fumer;  // smoke shown at each reload

  static constexpr int kCooldown = 190;
  static constexpr float kFanAngle = 10.0f;
  static constexpr float kBigImpulse = 1.5f;

  void describe(Fields& f) override;

 protected:
  const Rules& rules() const override;
  int cooldownAfterFiring() const override { return kCooldown; }
  float shotSpeed() const override { return Speed; }
  void onReload() override;
  void bigShot() override;
  void weaponSetUp() override;
};

class Sniper : public Firearm {
  FM_COMPONENT(Sniper)
 public:
  float Speed = 0.0f;
  float SpeedUltime = 0.0f;

  static constexpr int kCooldown = 220;
  static constexpr float kShotDamage = 0.173f;

  void describe(Fields& f) override;

 protected:
  const Rules& rules() const override;
  int cooldownAfterFiring() const override { return kCooldown; }
  float shotSpeed() const override { return Speed; }
  void afterShot(GameObject& projectile) override;
  void bigShot() override;
};

class Bazouka : public Firearm {
  FM_COMPONENT(Bazouka)
 public:
  float SpeedBull = 0.0f;
  Ref<HingeJoint> mainHing;  // the holding hand's joint
  ObjectRef SuperShootParticle;
  int PowerRecul = 0;  // 20: a kick along its axis; 35: a lift (aimed steeply down)

  static constexpr int kCooldown = 220;
  static constexpr float kShotDamage = 0.15f;
  static constexpr float kRocketScale = 1.3f;
  static constexpr Vec2 kShotKick{0.0f, 10.0f};
  static constexpr int kKick = 20;
  static constexpr int kLift = 35;
  static constexpr float kSteepDown = -0.7f;
  static constexpr int kKickUntil = 216;  // Cooldown from 220: 5 steps
  static constexpr int kLiftUntil = 211;  // 10 steps
  static constexpr int kFreeAt = 170;

  void describe(Fields& f) override;

 protected:
  const Rules& rules() const override;
  int cooldownAfterFiring() const override { return kCooldown; }
  float shotSpeed() const override { return -SpeedBull; }
  void afterShot(GameObject& projectile) override;
  void bigShot() override;
  void afterPower() override;
  void weaponSetUp() override;
};

}  // namespace fm
