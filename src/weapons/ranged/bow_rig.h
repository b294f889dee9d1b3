// The bow's template ("Arc1" / "Arc2") and its side's arrows
// ("FlecheBLeu" / "FlecheRouge").
#pragma once

#include "platform/core.h"
#include "weapons/weapon_mount.h"

namespace fm {

namespace bow_rig {
constexpr int kPoolSize = 4;
constexpr float kMass = 0.5f;
constexpr float kManiment = 1200.0f;
constexpr float kSpeed = 1.8f;  // an arrow of 0.1 kg leaves at about 22 units/s
constexpr float kDash = 150.0f;
constexpr float kHalfSpan = 0.62f;   // from the middle of the bow to each tip
constexpr float kBowAhead = 0.5f;    // the bow's middle, in front of the hand
constexpr float kTipsAhead = 0.12f;  // the tips and the string
constexpr float kArrowLength = 0.95f;
constexpr float kArrowMass = 0.1f;
constexpr int kArrowLife = 250;  // an arrow that meets nothing is taken back after 5 s
constexpr float kArrowDamage = 0.1f;
}  // namespace bow_rig

// The bow on the fighter's hand (its limbs are the ready cue), its string
// between the tips, and the side's pool of kPoolSize arrows with their
// impact puffs. Built hidden, with Effacable on the bow.
void buildBow(World& w, const WeaponMount& m);

}  // namespace fm
