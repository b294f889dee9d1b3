// The gauntlet of powers' template ("Gauntlet1" / "Gauntlet2"): the
// golden gauntlet with its crystal and glow, the shield, the black hole,
// the time-stop field, the ray and the duel's own meteor spawner, with
// their scene values.
#pragma once

#include "platform/core.h"
#include "weapons/weapon_mount.h"

namespace fm {

namespace infinity_gauntlet_rig {
constexpr float kLength = 0.95f;  // along the gauntlet's own y, from the wrist
constexpr float kWidth = 0.65f;
constexpr float kMass = 0.6f;
constexpr float kManiment = 1400.0f;
constexpr float kDamage = 0.05f;
// The shield lasts longer than the cooldown, so the next power can
// overlap it.
constexpr float kShieldRadius = 1.7f;
constexpr int kShieldSteps = 240;
constexpr float kBlackHoleReach = 4.5f;
constexpr float kBlackHolePull = -70.0f;
constexpr int kBlackHoleSteps = 170;
constexpr float kTimeStopReach = 4.0f;
constexpr float kTimeStopDrag = 25.0f;
constexpr int kTimeStopSteps = 150;
constexpr float kRayRadius = 0.45f;
constexpr float kRayMass = 6.0f;  // 50 units/s from the launch
constexpr float kRayDamage = 0.12f;
constexpr int kRaySteps = 50;
// The duel's meteor shower, around the gauntlet.
constexpr float kMeteorEvery = 0.25f;
constexpr int kMeteorPool = 8;
constexpr float kMeteorSpread = 10.0f;
constexpr float kMeteorRadius = 0.5f;
constexpr float kMeteorMass = 3.0f;
constexpr float kMeteorDamage = 0.06f;
constexpr float kMeteorFallSpeed = 20.0f;
constexpr int kMeteorSteps = 200;
}  // namespace infinity_gauntlet_rig

void buildInfinityGauntlet(World& w, const WeaponMount& m);

}  // namespace fm
