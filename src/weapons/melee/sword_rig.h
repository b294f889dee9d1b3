// The sword's template ("Sword1" / "Sword2") and its scene values.
#pragma once

#include "platform/core.h"
#include "weapons/weapon_mount.h"

namespace fm {

namespace sword_rig {
constexpr float kBladeLength = 2.3f;
constexpr float kBladeWidth = 0.16f;
constexpr float kGripLength = 0.45f;  // below the hand
constexpr float kMass = 0.5f;
constexpr float kAngularDrag = 2.0f;
constexpr float kTilt = 30.0f;  // leans toward the opponent at the start
constexpr float kSpeed2 = 20.0f;
constexpr float kDamage = 0.1f;
constexpr float kChocWeapon = 3.0f;
constexpr float kChocTete = 10.0f;
constexpr float kChocMember = 30.0f;
constexpr float kChocSmallMember = 15.0f;
constexpr Color kBlueBase{0.35f, 0.9f, 1.0f, 1.0f};
constexpr Color kRedBase{1.0f, 0.8f, 0.25f, 1.0f};
}  // namespace sword_rig

// The sword on the fighter's hand holder: its body hinged to the hand at
// the grip, the blade tagged "arme" with the hit component, the charge
// line `SwordCharge` along the blade, the dash effect `Gaz` and the hit
// spark. Built hidden, with Effacable.
void buildSword(World& w, const WeaponMount& m);

}  // namespace fm
