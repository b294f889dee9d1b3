// The boxing gloves' templates ("Punch1" on the weapon hand, "Punch11"
// on the other hand), their jet flames and flying fists, with their
// scene values.
#pragma once

#include "platform/core.h"
#include "weapons/weapon_mount.h"

namespace fm {

namespace gauntlet_rig {
constexpr float kGloveRadius = 0.38f;
constexpr float kGloveMass = 0.5f;
constexpr float kSpeed = 22.0f;     // rocket speed
constexpr float kSpeedMain = 9.0f;  // the other hand's steering
constexpr float kDamage = 0.05f;
constexpr float kFistRadius = 0.34f;
constexpr float kFistMass = 0.8f;
constexpr float kFistDamage = 0.08f;
constexpr int kFistSteps = 45;
// The fists' knock-back fades with distance from the fist.
constexpr float kKnockBackDistanceScale = 3.0f;
}  // namespace gauntlet_rig

void buildBoxingGloves(World& w, const WeaponMount& m);

}  // namespace fm
