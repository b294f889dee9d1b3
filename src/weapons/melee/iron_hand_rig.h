// The armoured hand's template ("IronHand1" / "IronHand2"): the hand on
// the weapon hand, its indicator, the flame jet and its fire puff, the
// flight jet and the laser shot, with their scene values.
#pragma once

#include "platform/core.h"
#include "weapons/weapon_mount.h"

namespace fm {

namespace iron_hand_rig {
constexpr float kLength = 0.75f;  // along the hand's own x, from the wrist
constexpr float kWidth = 0.5f;
constexpr float kMass = 0.6f;
constexpr float kManiment = 1400.0f;
constexpr float kDamage = 0.05f;
constexpr int kFlameSteps = 110;  // the jet burns until the last puff
constexpr float kPuffRadius = 0.35f;
constexpr float kPuffDamage = 0.035f;
constexpr int kPuffSteps = 18;
constexpr float kLaserLength = 1.6f;
constexpr float kLaserMass = 2.0f;
constexpr float kLaserDamage = 0.1f;
constexpr int kLaserSteps = 60;
}  // namespace iron_hand_rig

void buildIronHand(World& w, const WeaponMount& m);

}  // namespace fm
