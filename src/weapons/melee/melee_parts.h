// Pieces the hand-held weapon templates share: the hinge to the holding
// hand, the fighter part found by name once at build time, and the
// thrown objects that wait under the weapon until it is chosen. (The hit
// component is weapon_effects::addHit.)
#pragma once

#include "platform/core.h"
#include "platform/physics.h"
#include "weapons/effects.h"
#include "weapons/weapon_mount.h"

namespace fm {


namespace melee_parts {

// The rigs' hit tables are written in this name.
using HitPowers = weapon_effects::HitPowers;

// A weightless dynamic body that keeps its angle until it is swung.
Rigidbody& addHeldBody(GameObject& o, float mass, float angularDrag = 2.0f);

// Joins the weapon's body to the body of `holder` at `anchor` (in the
// weapon's own axes), at the holder's centre.
HingeJoint* holdAt(GameObject& weapon, GameObject* holder, Vec2 anchor);

// Joins the weapon's body to the forearm at the hand, so that the weapon
// carries on the forearm's line within ±`play` degrees: a weapon held in
// the arm, swung by pushing the arm. The weapon is placed at the hand,
// along the forearm (its +y pointing away from the elbow).
HingeJoint* holdInArm(GameObject& weapon, GameObject* forearm, GameObject* hand, Vec2 anchor,
                      float play);

// A fighter part found by name under the fighter's root, hidden ones
// included (builders run before the match shows anything).
GameObject* fighterPart(const WeaponMount& m, const char* blue, const char* red);

// A second object of a weapon under another part of the fighter: hidden,
// on the side's weapon layer, removable at match start.
GameObject& secondObject(World& w, const WeaponMount& m, GameObject* parent,
                         const std::string& name);

// The shared blast of a weapon's power, against the mount's opponent,
// kept hidden under `holder` until the weapon is chosen.
GameObject& addBlast(World& w, const WeaponMount& m, GameObject& holder, const char* stem);

// A brief radial knock-back on the opponent's body parts: a hidden
// object under `holder` with a trigger circle, shown for `steps` steps.
// With `ownBody` it moves on its own; without, its circle rides on the
// holder's body.
RadialForceField& addKnockBack(World& w, const WeaponMount& m, GameObject& holder, int steps,
                               bool ownBody);

// A thrown object waits hidden under its weapon, so that it goes with
// the weapon when nobody chooses it; the chosen weapon lets it go to the
// scene root at creation, where it flies on its own.
void releaseToRoot(const ObjectRef& thrown);

// Calls `run` on the component when a match ends (the process-wide
// end-of-match list), for powers that must let a fighter go then. An
// entry goes with its component; `forgetMatchEnd` drops it at once.
void onMatchEnd(Component& owner, void (*run)(Component&));
void forgetMatchEnd(const Component& owner);

}  // namespace melee_parts

}  // namespace fm
