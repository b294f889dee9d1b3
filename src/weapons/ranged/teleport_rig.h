// Builders shared by the weapons that throw teleport projectiles (the
// wand, the knife) and keep pools beside the fighter.
#pragma once

#include <string>

#include "platform/core.h"
#include "weapons/weapon_mount.h"

namespace fm {

namespace teleport_rig {

constexpr float kRadius = 0.18f;
constexpr float kMass = 0.3f;

// A hidden pool holder at the scene root (so its entries stay where they
// were thrown while the fighter moves), removable at match start. The
// weapon that owns it shows it when the weapon is first shown; a holder
// whose weapon nobody chose stays hidden and goes with the weapon.
GameObject& poolHolder(World& w, const WeaponMount& m, const std::string& name);

// A hidden teleport projectile under `holder`: a light body with a small
// circle on the side's weapon layer (it never touches its own fighter),
// a sparkle trail, and its owner linked (`Corps` the chest, the fighter's
// root as `PointToChange`). `knife` makes a `teleportKnife` instead of a
// `teleport`. The caller adds its look.
GameObject& buildTeleportProjectile(World& w, const WeaponMount& m, GameObject& holder,
                                    const std::string& name, bool knife, Vec2 velocityAfter);

}  // namespace teleport_rig

}  // namespace fm
