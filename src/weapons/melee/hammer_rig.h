// The hammer's template ("Marteau1" with its knock-back ring "Marteau11";
// red "Marteau2", "Marteau22") and its scene values.
#pragma once

#include "platform/core.h"
#include "weapons/weapon_mount.h"

namespace fm {

namespace hammer_rig {
constexpr float kHandleLength = 1.7f;
constexpr float kHandleWidth = 0.14f;
constexpr Vec2 kHeadSize{0.6f, 1.0f};
constexpr float kMass = 1.6f;
constexpr float kTilt = 60.0f;  // the head up and toward the opponent at the start
constexpr float kManiment = 5000.0f;
constexpr float kSpeed2 = 15000.0f;  // the dash's side push
constexpr float kDamage = 0.1f;
}  // namespace hammer_rig

// The hammer on the fighter's hand holder: a handle along its own +x
// from the grip, a heavy head that strikes, the charge line along the
// handle, the dash puff at the head, and the knock-back ring around the
// head. Built hidden, with Effacable.
void buildHammer(World& w, const WeaponMount& m);

}  // namespace fm
