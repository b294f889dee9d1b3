// Effects that several weapons share, written once.
#pragma once

#include "platform/core.h"

namespace fm {

class CollisionWeapon;

namespace weapon_effects {

// How long a hit spark stays shown, in physics steps.
constexpr int kSparkSteps = 20;

// A burst of sparks ("Etincelle") under the weapon that hides itself
// shortly after each restart; becomes the hit component's `collision`.
GameObject& buildHitSpark(World& w, GameObject& weapon, CollisionWeapon& hit);

}  // namespace weapon_effects

}  // namespace fm
