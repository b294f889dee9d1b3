// The saw's template ("Scie1" in the weapon arm, "Scie11" the strap on
// the forearm; red "Scie2" / "Scie22") and its scene values.
#pragma once

#include "platform/core.h"
#include "weapons/melee/melee_parts.h"
#include "weapons/weapon_mount.h"

namespace fm {

namespace sci_rig {
// The bar runs along the saw's +y from the motor at its origin.
constexpr float kBarLength = 1.35f;
constexpr float kBarWidth = 0.3f;
constexpr float kGrip = -0.25f;
constexpr float kPlay = 20.0f;
constexpr float kMass = 0.6f;
constexpr float kManiment = 2600.0f;
constexpr melee_parts::HitPowers kHit{0.08f, 3.0f, 9.0f, 11.0f, 13.0f};
}  // namespace sci_rig

// The saw along the weapon arm: the motor (which carries `SCi`, the
// body, the hinge to the forearm and the ready light) and below it the
// toothed bar that the power stretches. Built hidden, with Effacable.
void buildSci(World& w, const WeaponMount& m);

}  // namespace fm
