// The scythe. Its power turns its owner into a ghost for 50 steps: the
// fighter fades and moves to the neutral layer, so it passes through
// bodies and weapons while the scythe, which stays solid and opaque,
// still cuts. It also sends out a large circle around the scythe that
// shrinks over 100 steps, dragging the opponent in as it closes.
#pragma once

#include <vector>

#include "combat/weapon_frame.h"

namespace fm {

class Faux : public CooldownWeapon {
  FM_COMPONENT(Faux)
 public:
  ObjectRef ObjectEnvoi;  // the sent circle, with a circle collider
  Ref<Rigidbody> Bras;
  Ref<Sprite> symboleUlt;
  float masseCopy = 0.0f;
  bool StopContinue = false;
  ObjectRef PlayerParent;  // the owner fighter's root

  static constexpr int kCooldown = 370;
  static constexpr int kGhostEndsAt = 320;  // 50 steps after firing
  static constexpr int kShrinkAbove = 270;  // the circle shrinks for 100 steps
  static constexpr float kCircleRadius = 15.0f;
  static constexpr float kShrink = 0.16f;
  static constexpr float kGhostAlpha = 0.35f;
  static constexpr int kGhostLayer = 20;

  void describe(Fields& f) override;
  void onDestroy() override;
  void onHide() override;
  // The owner solid and opaque again (at its time, when the scythe is
  // hidden and when the match ends).
  void restoreFighter();
  bool ghost() const { return ghost_; }

 protected:
  int cooldownAfterFiring() const override { return kCooldown; }
  void weaponSetUp() override;
  void paintCue(Color c) override;
  Color afterFiringColor() const override { return {0, 0, 0, 1}; }
  void firePower() override;
  void powerStep() override;

 private:
  struct Faded {
    Ref<Sprite> sprite;
    int layer = 0;
    float alpha = 1.0f;
    bool bodyPart = false;
  };
  void fade(GameObject& o);
  int bodyLayer() const;
  Ref<CircleCollider> circle_;
  std::vector<Faded> faded_;  // reserved at creation: the step allocates nothing
  bool ghost_ = false;
};

// Draws the sent circle's rim at its collider's current radius and hides
// the circle once it has closed.
class FauxCercle : public Component {
  FM_COMPONENT(FauxCercle)
 public:
  Ref<CircleCollider> Cercle;
  Ref<LineRenderer> Bord;

  void describe(Fields& f) override;
  void onFixedStep() override;
  void onFrame() override;
};

}  // namespace fm
