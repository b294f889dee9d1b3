// The axe's template ("Hache1" / "Hache2") with its mountain, and their
// scene values.
#pragma once

#include "platform/core.h"
#include "weapons/weapon_mount.h"

namespace fm {

namespace hache_rig {
constexpr float kHandleLength = 1.7f;
constexpr float kHandleWidth = 0.13f;
constexpr float kBladeReach = 0.55f;  // each blade's reach from the handle
constexpr float kMass = 1.4f;
constexpr float kTilt = 150.0f;  // the head above the hand, leaning toward the opponent
constexpr float kManiment = 2500.0f;
constexpr float kDamage = 0.12f;
// The mountain: grows toward Maxtaille × rationGrossi = 2.6 units high
// in about 40 steps, and goes again after four seconds. It grows evenly
// (its rock is a turned box, which an uneven scale would shear); its
// shape gives its width.
constexpr float kMountainMax = 0.2f;
constexpr float kMountainGrowth = 13.0f;
constexpr float kMountainWidthDivisor = 1.0f;
constexpr int kMountainLife = 200;
constexpr float kMountainDamage = 0.08f;
}  // namespace hache_rig

// The axe on the fighter's hand holder: its origin at the double blade,
// which strikes and meets the ground, the handle along its own +y up to
// the grip held by the hand, three ready cues on the handle, and its
// mountain: a rock peak on the ground layer that fighters stand on and
// that knocks the opponent up as it grows. Built hidden, with Effacable.
void buildHache(World& w, const WeaponMount& m);

}  // namespace fm
