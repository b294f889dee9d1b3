// Blasts and pools shared by every weapon that explodes or throws.
//
// `explosion` sits on a blast object: a solid circle that grows by one
// unit of scale every physics step, shoving what it meets, until it
// touches a fighter; then it pauses and stops colliding, and its own
// lifetime hides it. A blast built by `buildExplosion` also carries a
// hit component, so a fighter it reaches takes damage and knock-back.
#pragma once

#include <span>
#include <string>

#include "platform/core.h"
#include "platform/physics.h"
#include "platform/render.h"

namespace fm {

class Fields;
class barre;

class explosion : public Component {
  FM_COMPONENT(explosion)
 public:
  Ref<CircleCollider> collision;  // its own circle, fetched at creation
  bool STOP = false;              // has touched a fighter; reacts no more
  int timeToReset = 0;            // pause in the growth; grows while 1 or less
  float taille = 1.0f;            // the next scale

  void describe(Fields& f) override;
  void onCreate() override;
  // A pooled blast shown again starts whole: its first size, colliding.
  void onShow() override;
  void onFixedStep() override;
  void onTriggerEnter(const Contact& c) override;
  void onContactBegin(const Contact& c) override;

 private:
  void touched(int layer, bool trigger);
  float startTaille_ = 1.0f;
  bool created_ = false;
};

// When shown, shows its companion effect.
class BombEffector : public Component {
  FM_COMPONENT(BombEffector)
 public:
  ObjectRef Effet;

  void describe(Fields& f) override;
  void onShow() override;
};

// How a blast looks and hits. Sizes are before the growth's scale.
struct ExplosionLook {
  bool red = false;         // the side whose weapon layer it is on; ignored when neutral
  bool neutral = false;     // on layer 20 (hurts nobody's bar, shoves nothing)
  int layer = -1;           // when set, its layer instead of the side's (scenery hazards)
  float radius = 0.12f;     // the circle at scale 1
  float startScale = 1.0f;  // `taille` at the start
  int lifetime = 22;        // steps shown before it hides itself
  float damage = 0.1f;      // taken off the opposing bar on touch
  float knockBack = 14.0f;  // the hit component's knock-back powers
  Color core{1.0f, 0.85f, 0.3f, 0.9f};
  Color rim{1.0f, 0.35f, 0.1f, 0.6f};
};

namespace weapon_effects {

// A hidden blast object named `name` at the scene root (so it stays where
// it was set off when the weapon moves), with `explosion`, a circle
// collider, a kinematic body, a hit component on the opposing bar, its
// lifetime and a burst of fire particles.
GameObject& buildExplosion(World& w, const std::string& name, const ExplosionLook& look,
                           const Ref<barre>& opposingBar = {},
                           const Ref<Rigidbody>& opposingBody = {});

// Places a hidden blast at `at` and shows it (restarting its growth).
void setOff(GameObject& blast, Vec2 at, float rotation = 0.0f);

// The first object of a pool, in array order, that is not shown; null
// when every one is in use (pools never grow).
GameObject* firstFree(std::span<ObjectRef> pool);

// Shows the hidden holders of a pool's entries: a weapon's own pools wait
// hidden beside the fighter (and go with the weapon at match start when
// nobody chose it) until the weapon is first shown.
void openPool(std::span<ObjectRef> pool);

}  // namespace weapon_effects

}  // namespace fm
