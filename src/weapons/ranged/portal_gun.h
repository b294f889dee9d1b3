// The portal gun and its two portals. The gun's power fires the portals
// of its pair in turn; a fighter whose body touches an open portal is
// carried, all its parts at once, to the other one, passing through
// everything for a few steps, and neither portal takes it again for a
// while. Loose objects marked `teleportable` travel on their own.
#pragma once

#include "combat/weapon_frame.h"
#include "weapons/ranged/teleport.h"

namespace fm {

class Portal : public Component {
  FM_COMPONENT(Portal)
 public:
  ObjectRef AutrePortal;    // the other portal of the pair
  ObjectRef ParentStick;    // root of the fighter being carried
  Vec3 DistanceToTeleport;  // other portal − this one, at each entry
  int TimeRecup = 0;        // entry lock-out; entries are ignored while not 0
  int time = 0;             // steps since shown
  int timeToDesactive = 400;
  int TimeUndoRotation = 0;  // steps until a carried fighter is solid again
  int ContraitePortail = 0;  // saved constraints of a carried loose object
  ObjectRef PortalFermer;    // the closed sign, shown while the partner is closed
  Ref<AudioSource> source;
  Clip PowerAbility1 = Clip::Jump;  // the carry sound
  Ref<GameManager> gManag;
  ObjectRef Manager;

  static constexpr int kFighterLockOut = 50;
  static constexpr int kObjectLockOut = 15;
  static constexpr int kSolidAgainIn = 10;

  void describe(Fields& f) override;
  void onCreate() override;
  void onShow() override;
  // Closed while a carried fighter is still intangible (only something
  // else than its own timer can do that), it gives the fighter back its
  // solid body at once.
  void onHide() override;
  void onFixedStep() override;
  void onTriggerEnter(const Contact& c) override;

  bool carrying() const { return TimeUndoRotation != 0; }

 private:
  void lookUp();
  void carryObject(GameObject& entering, GameObject& other);
  void carryFighter(GameObject& fighter, GameObject& other);
  void makeSolid();
  carry::Intangible ghost_;
  carry::ArenaBox arena_;
  bool arenaKnown_ = false;
};

class PortalGun : public CooldownWeapon {
  FM_COMPONENT(PortalGun)
 public:
  ObjectRef SuperBullet1;  // the two portals of the pair
  ObjectRef SuperBullet2;
  Vec2 BulletSpeed;    // shot impulse in the portal's own axes; x = −Speed at each shot
  float Speed = 0.0f;  // shot impulse
  float speed = 0.0f;  // carry speed while Cooldown is 221 or more (start-up only)
  Clip PowerAbility1 = Clip::None;  // shot sounds
  Clip PowerAbility2 = Clip::None;
  int TimePortal = 0;  // 0 fires SuperBullet2 next, anything else SuperBullet1
  Ref<Sprite> cue;     // the light on the gun that shows the charge

  static constexpr int kCooldown = 20;
  static constexpr int kCarryFrom = 221;
  static constexpr float kHandleReach = 5.0f;
  // A portal just fired ignores entries this long, so that it does not
  // take its own shooter at the muzzle.
  static constexpr int kMuzzleGrace = 6;

  PortalGun() { firingSound = false; }
  void describe(Fields& f) override;
  void onFixedStep() override;

 protected:
  int cooldownAfterFiring() const override { return kCooldown; }
  void firePower() override;
  void paintCue(Color c) override;
  Color afterFiringColor() const override { return {0.35f, 0.35f, 0.4f, 1.0f}; }
};

}  // namespace fm
