// The boomerang's template: "Boot1" (one arm, the body, the hand's hinge)
// with its second arm "Boot11" (red: "Boot2", "Boot22").
#pragma once

#include "platform/core.h"
#include "weapons/weapon_mount.h"

namespace fm {

namespace boomerang_rig {
constexpr float kMass = 0.4f;
constexpr float kArm = 0.75f;
constexpr float kArmWidth = 0.15f;
constexpr float kOpening = 105.0f;  // degrees between the two arms
constexpr float kSpeed = 8.0f;
constexpr float kReturn = 1.6f;
constexpr float kDrag = 0.5f;
}  // namespace boomerang_rig

// Built hidden, with Effacable.
void buildBoomerang(World& w, const WeaponMount& m);

}  // namespace fm
