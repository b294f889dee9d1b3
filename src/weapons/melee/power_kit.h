// Parts the power weapons (sabre, gauntlets, fists) build the same way:
// the opponent's layers for force fields, flat shapes and particle puffs.
#pragma once

#include <cstdint>

#include "platform/core.h"
#include "platform/render.h"
#include "weapons/weapon_mount.h"

namespace fm {

class CooldownWeapon;
class HingeJoint;
class Rigidbody;

namespace power_kit {

// The opponent's body layers (its fighter and its special layer), and
// the same with the opponent's weapon layer.
std::uint32_t opponentBodyMask(bool red);
std::uint32_t opponentMask(bool red);

// A weightless body for a held weapon: it keeps its angle until pushed.
Rigidbody& weaponBody(GameObject& o, float mass, float angularDrag);
// Holds `o` by `hand`'s body at `anchor` (in o's own axes); null without a hand body.
HingeJoint* holdBy(GameObject& o, GameObject* hand, Vec2 anchor = {});

// Shows or hides a referenced object, when it is there.
void setShown(const ObjectRef& o, bool on);

// The side's own glow colour.
Color sideColor(bool red, float alpha = 1.0f);

Sprite& paint(GameObject& o, Shape shape, Vec2 size, Color c, int order, Vec2 pivot = {});

struct Puff {
  Color start;
  Color end{1, 1, 1, 0};
  float rate = 40.0f;
  int burst = 0;
  float lifetime = 0.4f;
  float speed = 3.0f;
  float size = 0.3f;
  float endSize = 0.05f;
  float spread = 30.0f;
  float gravity = 0.0f;
};
// A particle emitter whose particles leave along the object's up.
ParticleEmitter& puff(GameObject& o, const Puff& p, int order);

}  // namespace power_kit

}  // namespace fm
