// Pieces that the weapon templates share: flat-colour shapes, a short
// burst of particles for impacts, and a weapon body held at its grip.
#pragma once

#include "platform/core.h"
#include "platform/physics.h"
#include "platform/render.h"
#include "weapons/weapon_mount.h"

namespace fm::weapon_parts {

Sprite& paint(GameObject& o, Shape s, Vec2 size, Color c, int order, Vec2 pivot = {});

// A hidden child that throws `count` particles each time it is shown and
// hides itself after `life` steps (impacts, sparkles).
GameObject& burst(World& w, GameObject& parent, const char* name, Color c, int count = 14,
                  int life = 16);

// The weapon's own body, weightless, hinged to the hand at `grip` (own
// axes): the object is moved so that its grip lies in the hand. Set the
// object's rotation first.
Rigidbody& holdAtGrip(GameObject& o, const WeaponMount& m, Vec2 grip, float mass,
                      float angularDrag);

}  // namespace fm::weapon_parts
