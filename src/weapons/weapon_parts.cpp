/*
 * Dresses and attaches weapon objects that the caller has already created: sprites, impact
 * particles and the physics body with its hinge.
 */
#include "weapons/weapon_parts.h"

#include "fighter/destroy_in_time.h"

namespace fm::weapon_parts {

Sprite& paint(GameObject& o, Shape s, Vec2 size, Color c, int order, Vec2 pivot) {
  auto& sprite = o.add<Sprite>(s, size, c);
  sprite.sortingOrder = order;
  sprite.pivot = pivot;
  return sprite;
}

GameObject& burst(World& w, GameObject& parent, const char* name, Color c, int count, int life) {
  GameObject& o = weapon_mount::child(w, parent, name);
  auto& p = o.add<ParticleEmitter>();
  p.burst = count;
  p.rate = 0.0f;
  p.lifetime = 0.3f;
  p.speed = 3.8f;
  p.size = 0.17f;
  p.endSize = 0.02f;
  p.startColor = c;
  // The particles fade to half brightness and zero alpha: a red of 1.0 ends at 0.5, fully
  // transparent.
  p.endColor = {c.r * 0.5f, c.g * 0.5f, c.b * 0.5f, 0.0f};
  p.drawingLayer = "Foreground";
  o.add<DestroyInTime>().timeToDesactive = life;
  o.setActive(false);
  return o;
}

Rigidbody& holdAtGrip(GameObject& o, const WeaponMount& m, Vec2 grip, float mass,
                      float angularDrag) {
  if (GameObject* hand = m.hand.get())
    o.setPosition(hand->position().xy() - o.toWorldDirection(grip));
  auto& body = o.add<Rigidbody>();
  body.setMass(mass);
  body.setAngularDrag(angularDrag);
  body.setGravityScale(0.0f);
  // The hinge joins the steering point's body, not the hand itself. Without that body the weapon
  // still gets its own, but nothing holds it.
  if (GameObject* steering = m.steering.get())
    if (Rigidbody* handBody = steering->get<Rigidbody>()) {
      auto& hinge = o.add<HingeJoint>();
      hinge.setConnectedBody(handBody);
      hinge.setAnchor(grip);
    }
  return body;
}

}  // namespace fm::weapon_parts
