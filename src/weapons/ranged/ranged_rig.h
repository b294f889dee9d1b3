// Pieces the ranged weapons' templates share: the hold in the hand, the
// frame's set-up, drawn shapes, and the pool
// holders of Part-one names ("FlecheBLeu", "BombBleu", ...).
#pragma once

#include <string>

#include "platform/core.h"
#include "platform/physics.h"
#include "platform/render.h"
#include "weapons/weapon_mount.h"

namespace fm {

class CooldownWeapon;
class WeaponFrame;

namespace ranged_rig {

// A light weightless body for a held weapon, hinged to the steering
// hand at the weapon's origin.
Rigidbody& holdInHand(GameObject& weapon, const WeaponMount& m, float mass, float angularDrag);
// The frame's side and sticks of a weapon on this mount.
void setUpSticks(World& w, const WeaponMount& m, WeaponFrame& weapon);
// The same, with the weapon's own body, its handling and its cue colours.
void setUpFrame(World& w, const WeaponMount& m, CooldownWeapon& weapon, Rigidbody& body,
                float maniment);
// A sprite drawn in front of the fighter's arm (order added to the weapon order).
Sprite& paint(GameObject& o, Shape shape, Vec2 size, Color color, int order = 0, Vec2 pivot = {});
// A child object carrying one sprite.
GameObject& paintedChild(World& w, GameObject& parent, const char* name, Shape shape, Vec2 size,
                         Color color, Vec2 at, int order = 0, float rotation = 0.0f);
// The side's pool holder at the scene root, on the side's weapon layer;
// its children are the pool's entries.
GameObject& poolHolder(World& w, const char* blueName, const char* redName, bool red);
// A burst of smoke shown where a projectile ends, hiding itself.
GameObject& buildPuff(World& w, GameObject& parent, const char* name, Color color);
// The side's colour for effects.
Color sideColor(bool red, float alpha = 1.0f);

}  // namespace ranged_rig

}  // namespace fm
