// Pieces the hand-held weapons' templates share: the weapon's own body,
// the hinge that holds it in the hand, a drawn shape, a ready cue, a
// knock-back field and the gauge family's charge line and dash puff.
#pragma once

#include "platform/core.h"
#include "platform/physics.h"
#include "platform/render.h"
#include "weapons/weapon_mount.h"

namespace fm {


namespace blade_parts {

struct BodyTuning {
  float mass = 1.0f;
  float angularDrag = 2.0f;
  float gravityScale = 0.0f;  // held weapons keep their angle until swung
};

Rigidbody& addBody(GameObject& o, const BodyTuning& t);
// A hinge at the weapon's origin to the steering point's body.
void holdInHand(GameObject& o, const WeaponMount& m);
// A sprite on the weapon, drawn in front of it.
Sprite& addShape(World& w, GameObject& parent, const char* name, Shape shape, Vec2 size, Vec2 at,
                 Color c, int orderAbove = 1, float rotation = 0.0f);
// A small ready cue: a diamond drawn above the weapon.
Sprite& addCue(World& w, GameObject& parent, const char* name, Vec2 at, float size = 0.22f);
// A knock-back field on `parent` that shoves the opponent's body parts
// near it, softly at the rim and harder at the centre. The weapon sets
// its strength and radius at creation.
struct KnockBackField {
  RadialForceField* field;
  CircleCollider* area;
};
KnockBackField addKnockBackField(GameObject& parent, const WeaponMount& m);
// The gauge family's charge line along the weapon's own +y (0 down to
// −3.4 on the line's y spans `length`) and its dash puff.
LineRenderer& addChargeLine(World& w, GameObject& parent, const WeaponMount& m, float length,
                            float rotation = 180.0f);
GameObject& addDashPuff(World& w, GameObject& parent, const WeaponMount& m, Vec2 at);

}  // namespace blade_parts

}  // namespace fm
