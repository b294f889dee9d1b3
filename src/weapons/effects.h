// Effects that several weapons share, written once.
#pragma once

#include "platform/core.h"

namespace fm {

class CollisionWeapon;
struct WeaponMount;

namespace weapon_effects {

// How long a hit spark stays shown, in physics steps.
constexpr int kSparkSteps = 20;

// A burst of sparks ("Etincelle") under the weapon that hides itself
// shortly after each restart; becomes the hit component's `collision`.
GameObject& buildHitSpark(World& w, GameObject& weapon, CollisionWeapon& hit);

// What a hit does: the damage to the bar and the knock-back by what it
// strikes.
struct HitPowers {
  float damage = 0.1f;
  float weapon = 3.0f;  // against another weapon
  float head = 10.0f;
  float member = 12.0f;
  float smallMember = 15.0f;  // the weak points
  bool onlyEnemy = false;     // only the opponent's body counts (projectiles)
};

// The hit component on a striking part of the mount's side, against the
// opponent's bar and body, with the usual sounds and (unless told not
// to) its spark.
CollisionWeapon& addHit(World& w, GameObject& part, const WeaponMount& m, const HitPowers& p,
                        bool withSpark = true);

// A striking part of the holder's side: the hit component on `part`
// aimed at the opponent's bar and body, one knock-back power for bodies
// (weapons get a third of it), the usual sounds and its spark.
CollisionWeapon& buildHit(World& w, const WeaponMount& m, GameObject& part, float damage,
                          float knockBack);

}  // namespace weapon_effects

}  // namespace fm
