// The knife's template ("Knife1" / "Knife2") with its thrown teleport
// knife and slash trail, and their scene values.
#pragma once

#include "platform/core.h"
#include "weapons/weapon_mount.h"

namespace fm {

namespace knife_rig {
constexpr float kBladeLength = 1.0f;
constexpr float kGripLength = 0.35f;
constexpr float kMass = 0.4f;
constexpr float kTilt = 40.0f;
constexpr float kDamage = 0.11f;
// The thrown knife: heavy enough that the throw's impulse of 50 sends it
// at about 17 units a second, a short dash's worth in its 8 steps.
constexpr float kThrownMass = 3.0f;
constexpr float kThrownDamage = 0.07f;
constexpr Vec2 kAfterTeleport{0.0f, 4.4f};  // a small hop on arrival (divided by 1.1)
}  // namespace knife_rig

// The knife on the fighter's hand holder: a short blade along its own +y
// whose sprite is the ready cue, its knock-back field, the slash trail
// and the thrown knife waiting in its holder. Built hidden, with
// Effacable.
void buildKnife(World& w, const WeaponMount& m);

}  // namespace fm
