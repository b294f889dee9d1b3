/*
 * Shared building steps for ranged weapon templates: attaching a weapon to the hand, filling in
 * its frame, drawing its shapes and preparing its pool and smoke. A builder typically calls
 * holdInHand first, because setUpFrame needs the body it returns.
 */
#include "weapons/ranged/ranged_rig.h"

#include "combat/collision_weapon.h"
#include "combat/weapon_frame.h"
#include "fighter/destroy_in_time.h"
#include "platform/audio.h"
#include "weapons/effects.h"

namespace fm::ranged_rig {

using namespace weapon_mount;

// The body is added and returned even when the mount has no steering object or that object has no
// body; only the hinge is left out then.
Rigidbody& holdInHand(GameObject& weapon, const WeaponMount& m, float mass, float angularDrag) {
  auto& body = weapon.add<Rigidbody>();
  body.setMass(mass);
  body.setAngularDrag(angularDrag);
  body.setGravityScale(0.0f);
  if (GameObject* steering = m.steering.get())
    if (Rigidbody* hand = steering->get<Rigidbody>()) {
      auto& hinge = weapon.add<HingeJoint>();
      hinge.setConnectedBody(hand);
      // The weapon turns about its own origin, so parts meant to sit away from the hand must be
      // offset from it.
      hinge.setAnchor({0.0f, 0.0f});
    }
  return body;
}

void setUpSticks(World& w, const WeaponMount& m, WeaponFrame& weapon) {
  weapon.PlayerOneOrTwo = m.red;
  weapon.leftJoystick = leftJoystick(w, m);
  weapon.rightJoystick = rightJoystick(w, m);
}

void setUpFrame(World& w, const WeaponMount& m, CooldownWeapon& weapon, Rigidbody& body,
                float maniment) {
  setUpSticks(w, m, weapon);
  weapon.isBlue = !m.red;
  // The address is stored, so the body must live as long as the weapon component.
  weapon.rb = &body;
  weapon.maniment = maniment;
}

Sprite& paint(GameObject& o, Shape shape, Vec2 size, Color color, int order, Vec2 pivot) {
  auto& s = o.add<Sprite>(shape, size, color);
  s.pivot = pivot;
  // Orders are relative: 0 is level with the weapon order and 2 lies two above it. Passing an
  // absolute order would add the base twice.
  s.sortingOrder = kWeaponOrder + order;
  return s;
}

GameObject& paintedChild(World& w, GameObject& parent, const char* name, Shape shape, Vec2 size,
                         Color color, Vec2 at, int order, float rotation) {
  GameObject& o = child(w, parent, name);
  o.setLocalPosition({at.x, at.y, 0.0f});
  o.setLocalRotation(rotation);
  paint(o, shape, size, color, order);
  return o;
}

GameObject& poolHolder(World& w, const char* blueName, const char* redName, bool red) {
  // Created without a parent, so the holder does not follow the weapon or the fighter.
  GameObject& holder = w.create(red ? redName : blueName);
  holder.setLayer(weaponLayer(red));
  return holder;
}

GameObject& buildPuff(World& w, GameObject& parent, const char* name, Color color) {
  GameObject& puff = child(w, parent, name);
  auto& p = puff.add<ParticleEmitter>();
  p.burst = 10;
  // No steady stream: the smoke comes from the burst count alone.
  p.rate = 0.0f;
  p.emitting = false;
  p.lifetime = 0.35f;
  p.speed = 1.8f;
  p.size = 0.22f;
  p.endSize = 0.05f;
  p.startColor = color;
  p.endColor = {0.8f, 0.8f, 0.8f, 0.0f};
  p.drawingLayer = "Foreground";
  // Counts the puff's 20 steps of life, after which it is hidden for reuse.
  puff.add<DestroyInTime>().timeToDesactive = 20;
  puff.setActive(false);
  return puff;
}

Color sideColor(bool red, float alpha) {
  return red ? Color(1.0f, 0.3f, 0.25f, alpha) : Color(0.25f, 0.6f, 1.0f, alpha);
}

}  // namespace fm::ranged_rig
