// The bomb weapon's template ("Bomb1" / "Bomb2") with its side's pool of
// bombs ("BombBleu" / "BombRouge"), and the countdown bomb an arena can
// place.
#pragma once

#include "platform/core.h"
#include "weapons/weapon_mount.h"

namespace fm {

namespace bomb_rig {
constexpr int kPoolSize = 3;
constexpr int kFuseSteps = 75;  // a bomb's lifetime in flight
constexpr float kBombRadius = 0.28f;
constexpr float kBombMass = 0.3f;
constexpr float kHeldRadius = 0.3f;
constexpr float kHeldAt = 0.4f;  // the held bomb's centre, along the weapon's y
constexpr float kMass = 0.4f;
constexpr float kManiment = 1000.0f;
constexpr float kSpeed = 4.0f;
constexpr float kMoveSpeed = 10.0f;
constexpr float kBlastDamage = 1.0f;
constexpr float kBlastKnockBack = 20.0f;
constexpr int kBlastSteps = 30;
constexpr float kTimeBombRadius = 0.38f;
}  // namespace bomb_rig

// The held bomb on the fighter's hand (its sprite is the ready cue), and
// the side's pool: kPoolSize bombs, each with its blast, as children of
// "BombBleu" / "BombRouge". Built hidden, with Effacable on the weapon.
void buildBomb(World& w, const WeaponMount& m);

// A countdown bomb lying at `at` on the scenery layer, with its label and
// its blast (which shoves both fighters). Shown at once unless `parent`
// is hidden.
GameObject& buildTimeBomb(World& w, Vec2 at, GameObject* parent = nullptr);

}  // namespace fm
