// The scythe's template ("Faux1" / "Faux2") with its sent circle, and
// their scene values.
#pragma once

#include "platform/core.h"
#include "weapons/weapon_mount.h"

namespace fm {

namespace faux_rig {
constexpr float kHandleLength = 2.5f;
constexpr float kHandleWidth = 0.12f;
constexpr float kGripBelow = 0.35f;  // the handle goes on below the hand
constexpr float kMass = 1.1f;
constexpr float kTilt = 20.0f;
constexpr float kManiment = 2800.0f;
constexpr float kDamage = 0.045f;
// The circle drags the opponent's parts toward the scythe while it closes.
constexpr float kCirclePull = -15.0f;
}  // namespace faux_rig

// The scythe on the fighter's hand holder: the handle along its own +y,
// the curved blade at the top facing the opponent; every piece tagged
// "arme", so the scythe stays opaque and solid while its owner is a
// ghost. The sent circle waits hidden under it. Built hidden, with
// Effacable.
void buildFaux(World& w, const WeaponMount& m);

}  // namespace fm
