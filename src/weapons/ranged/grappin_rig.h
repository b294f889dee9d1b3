// The grappling hook's template: the hook "Grappin1" / "Grappin2" with
// its flying head, the resting part in the hand "Grappin11" /
// "Grappin22" and the rope, with their scene values.
#pragma once

#include "platform/core.h"
#include "weapons/weapon_mount.h"

namespace fm {

namespace grappin_rig {
constexpr float kShaft = 1.0f;  // from the hand to the claw
constexpr float kRestMass = 0.4f;
constexpr float kHookMass = 0.25f;
constexpr float kHookGravity = 0.5f;
constexpr float kSpeed = -35.0f;  // negative: the arm is hauled toward the hook
constexpr float kShoot = 5.0f;    // the hook leaves at about 24 units/s
constexpr float kManiment = 1500.0f;
constexpr float kDamage = 0.08f;
constexpr float kChoc = 10.0f;
}  // namespace grappin_rig

// Built hidden on the fighter's hand holder, with Effacable.
void buildGrappin(World& w, const WeaponMount& m);

}  // namespace fm
