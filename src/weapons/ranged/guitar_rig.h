// The guitar's template ("Guitare1" / "Guitare2") with its three power
// effects: the laser beam, the upward blast and the burst of notes.
#pragma once

#include "platform/core.h"
#include "weapons/weapon_mount.h"

namespace fm {

namespace guitar_rig {
constexpr float kMass = 0.6f;
constexpr float kManiment = 1300.0f;
constexpr float kBodyAt = 0.55f;  // the guitar's body, along the neck from the hand
constexpr float kNeckEnd = 1.45f;
constexpr float kLaserLength = 14.0f;
constexpr float kLaserWidth = 0.2f;
constexpr int kLaserSteps = 45;
constexpr float kLaserDamage = 0.06f;
constexpr float kBlastRadius = 2.6f;
constexpr float kBlastLift = 160.0f;
constexpr int kBlastSteps = 50;
constexpr int kNoteCount = 7;
constexpr float kNoteDamage = 0.06f;
constexpr int kNoteSteps = 70;
}  // namespace guitar_rig

// The guitar on the fighter's hand (its symbol is the power cue), with
// its effects as children, so that they go with it: the laser and the
// notes fly on bodies of their own.
void buildGuitar(World& w, const WeaponMount& m);

}  // namespace fm
