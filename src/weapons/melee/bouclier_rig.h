// The shield's template ("Bouclier1" / "Bouclier2") and its scene values.
#pragma once

#include "platform/core.h"
#include "weapons/melee/melee_parts.h"
#include "weapons/weapon_mount.h"

namespace fm {

namespace bouclier_rig {
// The shield's face looks along its +x; the hand holds its inner side.
constexpr Vec2 kSize{0.32f, 1.4f};
constexpr float kGrip = -0.3f;
constexpr float kMass = 0.9f;
constexpr float kManiment = 2000.0f;
constexpr float kWaveMass = 3.0f;
constexpr int kWaveSteps = 35;
constexpr melee_parts::HitPowers kRim{0.06f, 4.0f, 10.0f, 12.0f, 14.0f};
constexpr melee_parts::HitPowers kWave{0.08f, 6.0f, 18.0f, 18.0f, 20.0f};
}  // namespace bouclier_rig

// The shield hinged to the hand at its inner side, with its boss as the
// ready cue, and the shock wave ("OndeDeChoc") that waits hidden under
// the shield until the weapon is chosen. Built hidden, with Effacable.
void buildBouclier(World& w, const WeaponMount& m);

}  // namespace fm
