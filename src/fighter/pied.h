// A foot: while it touches the ground it pushes itself upward for a while,
// which keeps the fighter standing and bouncing, and it opens the
// fighter's window for upward steering and charging.
#pragma once

#include "platform/core.h"
#include "platform/physics.h"

namespace fm {

class PlayerDirection;

class Pied : public Component {
  FM_COMPONENT(Pied)
 public:
  static constexpr float kGroundBonus = 5.5f;  // added to the jump power on "sol"
  static constexpr float kBouncePush = 25.0f;  // push on "rebond", whatever the power
  static constexpr int kPushSteps = 101;       // the push ends at this count
  static constexpr int kGroundWindow = 100;    // ColTime given to the fighter

  Ref<Rigidbody> rg;      // this foot, taken at creation
  Ref<Rigidbody> rgPied;  // unused
  Vec2 jump;              // push velocity: x from the scene, y set on landing
  bool haut = false;      // the foot is pushing
  float puissanceJump = 0.0f;
  bool IsPlayer = true;  // unused
  Ref<PlayerDirection> DirectionJoueur;
  int TimeControll = 0;  // steps since the push started

  void describe(Fields& f) override;
  void onCreate() override;
  void onFixedStep() override;
  void onContactBegin(const Contact& c) override;
  void onContactEnd(const Contact& c) override;

 private:
  void land(float pushY);
};

}  // namespace fm
