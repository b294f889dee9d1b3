// The spear's template ("Lance1" / "Lance2") and its scene values.
#pragma once

#include "platform/core.h"
#include "weapons/melee/melee_parts.h"
#include "weapons/weapon_mount.h"

namespace fm {

namespace lance_rig {
// The shaft runs along the spear's −y from the butt to the head, so a
// grip that moves up the shaft (+y) sends the head forward.
constexpr float kButt = 0.9f;
constexpr float kHeadBase = -2.3f;
constexpr float kHeadTip = -2.8f;
constexpr float kShaftWidth = 0.14f;
constexpr float kMass = 0.6f;
constexpr float kTilt = 15.0f;  // above level at the start
constexpr float kSpeed = 1400.0f;
constexpr float kAnchorSpeed = 0.3f;
constexpr melee_parts::HitPowers kHit{0.075f, 3.0f, 10.0f, 12.0f, 15.0f};
}  // namespace lance_rig

// The spear on the fighter's hand holder: the shaft's body hinged to the
// hand at its grip (`JointManche`, whose anchor slides along the shaft
// during the flurry), the steel head, the ready band and the hit
// component. Built hidden, with Effacable.
void buildLance(World& w, const WeaponMount& m);

}  // namespace fm
