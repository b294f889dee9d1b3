// The firearms' templates: the gun ("Shoot1" / "Shoot2"), the sniper
// rifle ("Sniper1" / "Sniper2") and the rocket launcher ("Bazouka1" /
// "Bazouka2"), each with its pool of projectiles and impact effects
// beside the fighter, and their scene values.
#pragma once

#include "platform/core.h"
#include "weapons/weapon_mount.h"

namespace fm {

namespace firearm_rig {
constexpr float kManiment = 1500.0f;
constexpr int kProjectileLife = 120;  // a shot that meets nothing is back in the pool

constexpr int kGunPool = 6;
constexpr float kGunSpeed = 1.4f;  // a 0.05 kg bullet leaves at 28 units/s
constexpr float kGunKick = -15.0f;
constexpr float kGunDamage = 0.06f;
constexpr float kGunBigDamage = 0.08f;

constexpr int kSniperPool = 4;
constexpr float kSniperSpeed = 2.5f;
constexpr float kSniperUltime = -4.0f;  // the big bullet is turned half round first
constexpr float kSniperKick = -25.0f;
constexpr float kSniperBigDamage = 0.3f;

constexpr int kRocketPool = 4;
constexpr float kRocketSpeed = 2.2f;
constexpr float kBazoukaSpeed = 6.0f;
}  // namespace firearm_rig

void buildGun(World& w, const WeaponMount& m);
void buildSniper(World& w, const WeaponMount& m);
void buildBazouka(World& w, const WeaponMount& m);

}  // namespace fm
