// The javelin's template ("Spear11" on the free hand, "Spear1" in the
// weapon arm; red "Spear22" / "Spear2") and its scene values.
#pragma once

#include "platform/core.h"
#include "weapons/melee/melee_parts.h"
#include "weapons/weapon_mount.h"

namespace fm {

namespace lancier_rig {
// The javelin runs along its +y from the butt to the head.
constexpr float kButt = -0.9f;
constexpr float kHeadBase = 1.5f;
constexpr float kHeadTip = 1.9f;
constexpr float kWidth = 0.1f;
constexpr float kGrip = -0.35f;  // where the hand holds it
constexpr float kPlay = 25.0f;   // its swing off the forearm's line
constexpr float kMass = 0.4f;
constexpr float kManiment = 2400.0f;
constexpr float kReculLance = 900.0f;
constexpr float kThrownMass = 1.0f;
constexpr int kFlightSteps = 110;
constexpr melee_parts::HitPowers kHeld{0.08f, 3.0f, 9.0f, 10.0f, 12.0f};
constexpr melee_parts::HitPowers kThrown{0.15f, 4.0f, 14.0f, 14.0f, 16.0f};
}  // namespace lancier_rig

// The javelin held along the weapon arm (a hinge to the forearm at the
// hand), its cue, the wrap on the free hand, and the javelin it throws
// ("Javelot"), which waits hidden under the weapon until the weapon is
// chosen. Built hidden, with Effacable.
void buildLancier(World& w, const WeaponMount& m);

}  // namespace fm
