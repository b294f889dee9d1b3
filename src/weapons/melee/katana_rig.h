// The katana's template ("Katana1" / "Katana2") and its scene values.
#pragma once

#include "platform/core.h"
#include "weapons/weapon_mount.h"

namespace fm {

namespace katana_rig {
constexpr float kBladeLength = 2.4f;
constexpr float kGripLength = 0.5f;  // below the hand
constexpr float kMass = 0.8f;
constexpr float kTilt = 30.0f;
constexpr float kManiment = 1200.0f;  // ten times that while the blade burns
constexpr float kDamage = 0.07f;
}  // namespace katana_rig

// The katana on the fighter's hand holder: a slightly curved blade along
// its own +y from the guard at the hand, a wrapped grip below, the ready
// cue on the pommel and the flames along the blade, hidden until the
// power. Built hidden, with Effacable.
void buildKatana(World& w, const WeaponMount& m);

}  // namespace fm
