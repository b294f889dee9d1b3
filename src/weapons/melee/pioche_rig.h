// The pickaxe's template ("Pioche1" with its handle "Pioche11"; red
// "Pioche2", "Pioche22"), its power pool ("PiocheBleu" / "PiocheRouge":
// the dynamite, its blast, the rock and the piston) and their scene values.
#pragma once

#include "platform/core.h"
#include "weapons/weapon_mount.h"

namespace fm {

namespace pioche_rig {
constexpr float kHandleLength = 1.5f;
constexpr float kHandleWidth = 0.12f;
constexpr float kMass = 1.0f;
constexpr float kManiment = 3000.0f;
constexpr float kDamage = 0.075f;
constexpr float kRockRadius = 0.45f;
constexpr float kRockMass = 4.0f;
constexpr int kRockLife = 160;
constexpr float kRockDamage = 0.15f;
constexpr float kPistonDamage = 0.12f;
constexpr float kBlastDamage = 0.15f;
}  // namespace pioche_rig

// The pickaxe on the fighter's hand holder: the handle runs along its own
// −x from the grip to the pick, whose tip is where the rock and piston
// appear; the power logo rides on the handle. The pool sits at the scene
// root. Built hidden, with Effacable.
void buildPioche(World& w, const WeaponMount& m);

}  // namespace fm
