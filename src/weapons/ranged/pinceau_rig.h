// The paint brush's template: the brush "Pinceau1" / "Pinceau2" with its
// bristles "Pinceau11" / "Pinceau22", and the side's ink pool
// ("EncreBleu" / "EncreRouge": the blob and the bars it makes).
#pragma once

#include "platform/core.h"
#include "weapons/weapon_mount.h"

namespace fm {

namespace pinceau_rig {
constexpr float kLength = 1.2f;  // from the bristles (the brush's origin) to the grip
constexpr float kMass = 0.4f;
constexpr float kSpeed = 1500.0f;  // handling
constexpr float kBlobMass = 8.0f;  // the throw's impulse of 140 sends it at 17.5 units/s
constexpr float kBlobGravity = 0.6f;
constexpr int kBlobLife = 100;
constexpr int kBars = 3;
constexpr int kBarLife = 150;
constexpr float kBarMass = 3.0f;
constexpr float kBarDamage = 0.08f;
}  // namespace pinceau_rig

void buildPinceau(World& w, const WeaponMount& m);

}  // namespace fm
