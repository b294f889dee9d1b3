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

// A striking part of the holder's side: the hit component on `part`
// aimed at the opponent's bar and body, one knock-back power for bodies
// (weapons get a third of it), the usual sounds and its spark.
CollisionWeapon& buildHit(World& w, const WeaponMount& m, GameObject& part, float damage,
                          float knockBack);

}  // namespace weapon_effects

}  // namespace fm
