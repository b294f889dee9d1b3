// The boots' template ("Chaussure1" / "Chaussure11" on the two feet; red
// "Chaussure2" / "Chaussure22") and their scene values.
#pragma once

#include "platform/core.h"
#include "weapons/melee/melee_parts.h"
#include "weapons/weapon_mount.h"

namespace fm {

namespace boot_rig {
constexpr int kKnockBackSteps = 2;  // the field's push, 1045 per body part, is brief
constexpr melee_parts::HitPowers kHit{0.2f, 3.0f, 10.0f, 10.0f, 12.0f};
}  // namespace boot_rig

// A boot on each foot (on the side's special layer, so it meets the
// other fighter and the ground but no weapon), with a trail each; the
// first carries `Boot`, the second hands its contacts over. The kick's
// blast ("ExplosionBoot1" / "ExplosionBoot2") and knock-back wait hidden
// under the first boot until the weapon is chosen. Built hidden, with
// Effacable.
void buildBoot(World& w, const WeaponMount& m);

}  // namespace fm
