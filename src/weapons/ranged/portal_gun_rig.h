// The portal gun's template ("PortalGun1" / "PortalGun2"), its pool of
// two portals ("PortalBleu" / "PortalRouge") and their scene values.
#pragma once

#include "platform/core.h"
#include "weapons/weapon_mount.h"

namespace fm {

namespace portal_gun_rig {
constexpr float kBarrelLength = 1.25f;  // from the muzzle (the gun's origin) to the grip
constexpr float kBarrelHeight = 0.3f;
constexpr float kMass = 0.5f;
constexpr float kAngularDrag = 80.0f;  // settles on the aim without swinging past it
constexpr float kManiment = 40.0f;
constexpr float kSpeed = 10.0f;  // shot impulse: a portal of 0.5 kg leaves at 20 units/s
constexpr float kPortalMass = 0.5f;
constexpr float kPortalDrag = 2.2f;  // comes to rest about 9 units away
constexpr float kPortalSolidRadius = 0.3f;
constexpr float kPortalReach = 0.85f;  // the trigger area that carries
constexpr int kPortalLife = 500;
constexpr float kDamage = 0.06f;
constexpr float kChoc = 8.0f;
// The blue side's pair is blue and cyan, the red side's red and orange.
constexpr Color kBluePortals[2] = {{0.1f, 0.45f, 1.0f, 1.0f}, {0.2f, 1.0f, 1.0f, 1.0f}};
constexpr Color kRedPortals[2] = {{1.0f, 0.2f, 0.1f, 1.0f}, {1.0f, 0.7f, 0.1f, 1.0f}};
}  // namespace portal_gun_rig

// The gun hinged to the hand at its grip with its barrel toward the
// opponent, the charge light, the hit component, and the side's two
// portals under the pool holder at the scene root. Built hidden, with
// Effacable; the portals wait hidden.
void buildPortalGun(World& w, const WeaponMount& m);

}  // namespace fm
