// The stand-alone two-stick sword's template ("EpeDoublePlayer1" /
// "EpeDoublePlayer2") and its scene values. No weapon number shows it: a
// scene with two sticks and no fighters builds it where it wants one.
#pragma once

#include "platform/core.h"
#include "weapons/weapon_mount.h"

namespace fm {

namespace epe_double_player_rig {
constexpr float kBladeLength = 2.2f;
constexpr float kBladeWidth = 0.18f;
constexpr float kMass = 0.6f;
constexpr float kSpeed = 6.0f;
constexpr float kSpeed2 = 30.0f;
constexpr float kChocPower = 12.0f;
}  // namespace epe_double_player_rig

// A free-flying sword on the side's weapon layer at `at`, switched on,
// steered by the side's stick (m.red picks the right one), with its
// charge line, dash puff and spark.
GameObject& buildEpeDoublePlayer(World& w, const WeaponMount& m, Vec2 at);

}  // namespace fm
