// The ice cream's template ("IceCream1" / "IceCream2") and its scene
// values.
#pragma once

#include "platform/core.h"
#include "weapons/melee/melee_parts.h"
#include "weapons/weapon_mount.h"

namespace fm {

namespace ice_cream_rig {
// The cone's mouth is the weapon's origin; the hand holds its tip below.
constexpr float kConeLength = 1.2f;
constexpr float kMouthWidth = 0.66f;
constexpr float kScoopRadius = 0.36f;
constexpr float kMass = 0.5f;
constexpr float kManiment = 1500.0f;
constexpr float kScoopMass = 1.2f;
constexpr int kScoopSteps = 90;
constexpr melee_parts::HitPowers kCone{0.07f, 3.0f, 9.0f, 10.0f, 12.0f};
constexpr melee_parts::HitPowers kScoop{0.12f, 4.0f, 14.0f, 14.0f, 16.0f};
}  // namespace ice_cream_rig

// The cone hinged to the hand at its tip, the scoop on top (the ready
// cue: mint on the blue side, strawberry on the red, vanilla while it
// recharges) and the scoop it throws ("Boule"), waiting hidden under the
// weapon until the weapon is chosen. Built hidden, with Effacable.
void buildIceCream(World& w, const WeaponMount& m);

}  // namespace fm
