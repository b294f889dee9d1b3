/*
 * Builds the pieces that hand-held weapons are put together from: body, hinge, shapes, cue,
 * knock-back field, charge line and dash puff. Each function adds components to an object, or to a
 * new child of it, and most return what they made so that the weapon's template can tune or store
 * it. Side-dependent pieces read `m.red`.
 */
#include "weapons/melee/blade_parts.h"

#include "combat/collision_weapon.h"
#include "platform/audio.h"
#include "weapons/effects.h"

namespace fm::blade_parts {

using namespace weapon_mount;

namespace {
constexpr int kBlueBodyLayer = 8;
constexpr int kRedBodyLayer = 11;
// Distances are scaled before the inverse-square falloff: the field
// pushes with its full strength a tenth of a unit from its centre and
// with about 1 % of it at its rim.
constexpr float kFieldDistanceScale = 10.0f;
}  // namespace

Rigidbody& addBody(GameObject& o, const BodyTuning& t) {
  auto& body = o.add<Rigidbody>();
  body.setMass(t.mass);
  body.setAngularDrag(t.angularDrag);
  body.setGravityScale(t.gravityScale);
  return body;
}

void holdInHand(GameObject& o, const WeaponMount& m) {
  // Without a steering point, or when it has no body, no hinge is added and the weapon is not
  // attached to the hand.
  GameObject* steering = m.steering.get();
  if (!steering) return;
  if (Rigidbody* handBody = steering->get<Rigidbody>()) {
    auto& hinge = o.add<HingeJoint>();
    hinge.setConnectedBody(handBody);
    hinge.setAnchor({0.0f, 0.0f});
  }
}

Sprite& addShape(World& w, GameObject& parent, const char* name, Shape shape, Vec2 size, Vec2 at,
                 Color c, int orderAbove, float rotation) {
  GameObject& o = child(w, parent, name);
  o.setLocalPosition({at.x, at.y, 0.0f});
  o.setLocalRotation(rotation);
  auto& s = o.add<Sprite>(shape, size, c);
  s.sortingOrder = kWeaponOrder + orderAbove;
  return s;
}

Sprite& addCue(World& w, GameObject& parent, const char* name, Vec2 at, float size) {
  Sprite& s = addShape(w, parent, name, Shape::Polygon, {size, size}, at, {1, 1, 1, 1}, 8);
  const float h = size * 0.5f;
  // Replaces the plain shape with four corners, taller than wide: at size 0.22 they lie 0.11 above
  // and below the centre and 0.077 to each side.
  s.points = {{0, h}, {h * 0.7f, 0}, {0, -h}, {-h * 0.7f, 0}};
  return s;
}

KnockBackField addKnockBackField(GameObject& parent, const WeaponMount& m) {
  auto& field = parent.add<RadialForceField>();
  // The mask is emptied first, then the one opposing layer is switched on: 8 for a red weapon, 11
  // for a blue one. In the other order the field would reach nobody.
  field.setMask(0u);
  field.setAffectsLayer(m.red ? kBlueBodyLayer : kRedBodyLayer, true);
  field.setFalloff(Falloff::InverseSquared);
  field.setDistanceScale(kFieldDistanceScale);
  auto& area = parent.add<CircleCollider>();
  // As a trigger, the circle marks the field's area without blocking bodies itself.
  area.setTrigger(true);
  return {&field, &area};
}

LineRenderer& addChargeLine(World& w, GameObject& parent, const WeaponMount& m, float length,
                            float rotation) {
  GameObject& o = child(w, parent, "SwordCharge");
  o.setLocalRotation(rotation);
  // The line's own 3.4 units are scaled to span `length`, which must not be zero because the
  // widths below are divided by the result.
  const float along = length / 3.4f;
  o.setLocalScale({along, along, 1.0f});
  auto& line = o.add<LineRenderer>();
  line.useWorldSpace = false;
  line.setPointCount(2);
  line.startColor = m.red ? Color(1.0f, 0.8f, 0.25f, 1.0f) : Color(0.35f, 0.9f, 1.0f, 1.0f);
  line.endColor = {1.0f, 1.0f, 1.0f, 1.0f};
  // The division offsets the object's scale: for a length of 1.7, `along` is 0.5 and the width is
  // set to 0.14, which scales back to 0.07.
  line.startWidth = 0.07f / along;
  line.endWidth = 0.05f / along;
  line.sortingOrder = kWeaponOrder + 6;
  return line;
}

GameObject& addDashPuff(World& w, GameObject& parent, const WeaponMount& m, Vec2 at) {
  GameObject& gaz = child(w, parent, "Gaz");
  gaz.setLocalPosition({at.x, at.y, 0.0f});
  auto& p = gaz.add<ParticleEmitter>();
  p.rate = 90.0f;
  p.lifetime = 0.35f;
  p.speed = 1.5f;
  p.size = 0.35f;
  p.endSize = 0.05f;
  p.startColor = m.red ? Color(1.0f, 0.6f, 0.3f, 0.8f) : Color(0.4f, 0.8f, 1.0f, 0.8f);
  p.endColor = {1.0f, 1.0f, 1.0f, 0.0f};
  // Built hidden, so it emits nothing until the weapon shows it.
  gaz.setActive(false);
  return gaz;
}

}  // namespace fm::blade_parts
