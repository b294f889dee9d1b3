// The magic wand's template: the wand "Baguette1" / "Baguette2" with
// its tip "Baguette11" / "Baguette22" carrying the trail, and its pools
// of bolts, crates and teleport projectiles beside the fighter.
#pragma once

#include "platform/core.h"
#include "weapons/weapon_mount.h"

namespace fm {

namespace baguette_rig {
constexpr float kLength = 1.3f;  // from the tip (the wand's origin) to the grip
constexpr float kMass = 0.4f;
constexpr float kManiment = 1400.0f;
constexpr float kSpeed = 1.4f;  // a 0.1 kg bolt leaves at 20 units/s
constexpr int kBolts = 3;
constexpr int kCrates = 2;
constexpr int kTeleports = 2;
constexpr float kBoltDamage = 0.12f;
constexpr float kCrateDamage = 0.04f;
constexpr int kBoltLife = 90;
constexpr int kCrateLife = 300;
constexpr Vec2 kArrival{0.0f, 3.0f};  // the owner's velocity after a teleport (before ÷ 1.1)
}  // namespace baguette_rig

void buildBaguette(World& w, const WeaponMount& m);

}  // namespace fm
