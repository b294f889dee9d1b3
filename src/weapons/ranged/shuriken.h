// The throwing stars: the power throws a spinning star three times; the
// fourth use is the fireball: the owner turns invisible and passes
// through bodies and weapons for 118 steps while the weapon, wrapped in
// fire and with its own collider off, answers the stick twenty times
// more strongly.
#pragma once

#include "combat/weapon_frame.h"
#include "weapons/ghost.h"

namespace fm {

class Shuriken : public CooldownWeapon {
  FM_COMPONENT(Shuriken)
 public:
  static constexpr int kStarCooldown = 50;
  static constexpr int kFireCooldown = 125;
  static constexpr int kStarsBeforeFire = 3;
  static constexpr int kFireSteps = 120;  // the fireball ends as this counts down to 2
  static constexpr float kFireHandling = 20.0f;
  static constexpr float kStarImpulse = 21.0f;
  static constexpr float kFireImpulse = 50.0f;

  ObjectRef Montagne;  // the thrown star
  int NumberShuriken = 0;
  ObjectRef fire;
  Ref<Sprite> symboleUlt;
  int FireCooldown = 0;
  ObjectRef FireCooldownIndic;
  Clip PowerAbilityUltime = Clip::Explosion;
  ObjectRef PlayerParent;

  void describe(Fields& f) override;
  void onFixedStep() override;
  void onHide() override;
  void onDestroy() override;
  void matchEnded() { endFireball(); }

  bool burning() const { return ghost_.active(); }

 protected:
  int cooldownAfterFiring() const override { return kStarCooldown; }
  void weaponSetUp() override;

 private:
  void throwStar();
  void fireball();
  void endFireball();
  Collider* ownCollider() const;

  FighterGhost ghost_;
};

}  // namespace fm
