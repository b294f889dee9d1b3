// The yo-yo's template ("Yoyo1" / "Yoyo2") and its scene values.
#pragma once

#include "platform/core.h"
#include "weapons/melee/melee_parts.h"
#include "weapons/weapon_mount.h"

namespace fm {

namespace yoyo_rig {
constexpr float kRadius = 0.32f;
constexpr float kStringLength = 2.3f;
constexpr float kMass = 0.8f;
constexpr float kSpeed = 1600.0f;
constexpr int kFlashSteps = 25;
constexpr int kKnockBackSteps = 2;  // the field's push, 1030 per body part, is brief
constexpr melee_parts::HitPowers kHit{0.12f, 3.0f, 10.0f, 12.0f, 14.0f};
}  // namespace yoyo_rig

// The yo-yo hanging from the weapon hand on a rope joint, drawn with its
// string and trail; the flash and knock-back field it shows when it
// fires, and the shared blast ("ExplosionYoyo1" / "ExplosionYoyo2"),
// which waits hidden under the yo-yo until the weapon is chosen. Built
// hidden, with Effacable.
void buildYoyo(World& w, const WeaponMount& m);

}  // namespace fm
