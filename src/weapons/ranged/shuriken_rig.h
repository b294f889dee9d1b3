// The throwing stars' template ("Shuriken1" / "Shuriken2"): the star in
// the hand with its cues and fire, and the thrown star.
#pragma once

#include "platform/core.h"
#include "weapons/weapon_mount.h"

namespace fm {

namespace shuriken_rig {
constexpr float kMass = 0.3f;
constexpr float kManiment = 1000.0f;
constexpr float kStarRadius = 0.32f;
constexpr float kHeldAt = 0.35f;
constexpr float kThrownMass = 0.8f;  // leaves at about 26 units/s
constexpr int kThrownLife = 45;      // back in the hand before the next use
constexpr float kDamage = 0.12f;
constexpr int kFirstCooldown = 100;  // the first cue shows as the warm-up ends
}  // namespace shuriken_rig

// Built hidden, with Effacable.
void buildShuriken(World& w, const WeaponMount& m);

}  // namespace fm
