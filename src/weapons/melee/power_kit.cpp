/*
 * Fits objects with preset components and returns references to them, so a weapon builder can go
 * on adjusting what it receives. The layer masks and the side colour depend on the side flag
 * alone, and nothing is kept between calls.
 */
#include "weapons/melee/power_kit.h"

#include "combat/collision_weapon.h"
#include "combat/weapon_frame.h"
#include "fighter/player_direction.h"
#include "platform/audio.h"
#include "platform/fields.h"
#include "platform/physics.h"
#include "weapons/effects.h"

namespace fm::power_kit {

using namespace weapon_mount;

namespace {
constexpr int kBlueBody = 8;
constexpr int kRedBody = 11;
}  // namespace

Rigidbody& weaponBody(GameObject& o, float mass, float angularDrag) {
  auto& body = o.add<Rigidbody>();
  body.setMass(mass);
  body.setAngularDrag(angularDrag);
  body.setGravityScale(0.0f);
  return body;
}

// The hand's body is looked up before the joint is added, so a missing hand, or one without a
// body, leaves `o` with no hinge and the caller gets null.
HingeJoint* holdBy(GameObject& o, GameObject* hand, Vec2 anchor) {
  Rigidbody* handBody = hand ? hand->get<Rigidbody>() : nullptr;
  if (!handBody) return nullptr;
  auto& hinge = o.add<HingeJoint>();
  hinge.setConnectedBody(handBody);
  hinge.setAnchor(anchor);
  return &hinge;
}

void setShown(const ObjectRef& o, bool on) {
  if (GameObject* g = o.get()) g->setActive(on);
}

std::uint32_t opponentBodyMask(bool red) {
  return red ? (1u << kBlueBody) | (1u << kBlueSpecialLayer)
             : (1u << kRedBody) | (1u << kRedSpecialLayer);
}

// The argument is the wielder's side: red = true takes bit 8 and the blue special layer, and the
// negated side adds the blue weapon layer.
std::uint32_t opponentMask(bool red) { return opponentBodyMask(red) | (1u << weaponLayer(!red)); }

Color sideColor(bool red, float alpha) {
  return red ? Color(1.0f, 0.25f, 0.15f, alpha) : Color(0.25f, 0.75f, 1.0f, alpha);
}

Sprite& paint(GameObject& o, Shape shape, Vec2 size, Color c, int order, Vec2 pivot) {
  auto& s = o.add<Sprite>(shape, size, c);
  s.pivot = pivot;
  s.sortingOrder = order;
  return s;
}

ParticleEmitter& puff(GameObject& o, const Puff& p, int order) {
  auto& e = o.add<ParticleEmitter>();
  e.startColor = p.start;
  e.endColor = p.end;
  e.rate = p.rate;
  e.burst = p.burst;
  // A puff with rate 0 starts with its stream off and relies on its burst count.
  e.emitting = p.rate > 0.0f;
  e.lifetime = p.lifetime;
  e.speed = p.speed;
  e.size = p.size;
  e.endSize = p.endSize;
  e.spread = p.spread;
  e.gravity = p.gravity;
  e.sortingOrder = order;
  return e;
}

}  // namespace fm::power_kit
