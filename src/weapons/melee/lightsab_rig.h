// The light sabre's templates ("Lightsaber1" in the weapon hand,
// "Lightsaber11" in the other hand) and its force powers, the pool
// "LightSaberBleu" / "LightSaberRouge" (the lightning bolt and the force
// punch), with their scene values.
#pragma once

#include "platform/core.h"
#include "weapons/weapon_mount.h"

namespace fm {

namespace lightsab_rig {
// Sizes are in the sabre's own units; the sabre object is drawn at this
// scale, so the blade of the paired form is about 2.5 units long.
constexpr float kScale = 0.5f;
constexpr float kGripY = -2.2f;  // where the hand holds it
constexpr float kHiltTop = -1.8f;
constexpr float kBladeTop = 2.43f;
constexpr float kLowerTip = -5.65f;  // the double blade's second tip
constexpr float kMass = 0.4f;
constexpr float kAngularDrag = 3.0f;
constexpr float kManiment = 1500.0f;
constexpr float kTilt = 25.0f;
// The lightning bolt: a jagged beam along its up.
constexpr float kBoltLength = 8.0f;
constexpr float kBoltWidth = 0.5f;
constexpr int kBoltSteps = 14;
constexpr float kBoltDamage = 0.09f;
// The force punch: a push along its up.
constexpr float kPunchLength = 4.0f;
constexpr float kPunchWidth = 2.4f;
constexpr float kPunchForce = 260.0f;
constexpr int kPunchSteps = 14;
}  // namespace lightsab_rig

void buildLightsaber(World& w, const WeaponMount& m);

}  // namespace fm
