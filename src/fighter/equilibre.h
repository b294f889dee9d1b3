// Keeps a body part upright: every step it turns the part back toward
// angle 0 at a rate that grows with the tilt, unless the part is stunned.
#pragma once

#include "platform/core.h"
#include "platform/physics.h"

namespace fm {

class Equilibre : public Component {
  FM_COMPONENT(Equilibre)
 public:
  // Turn rate of the next step for a tilt of θ: sin(θ/2) times this.
  static constexpr float kTurnGain = -5000.0f;

  Ref<Rigidbody> rb2D;    // this part's own body, taken at creation
  float revSpeed = 0.0f;  // degrees per second, recomputed every step
  float stun = 0.0f;      // balance is off while 1 or more
  Ref<Rigidbody> rg;      // unused
  Vec2 jump;              // unused
  ObjectRef Epel;         // unused
  Ref<Equilibre> equil;   // itself, taken at creation
  float rot = 0.0f;       // sin(θ/2) of last step's angle

  void describe(Fields& f) override;
  void onCreate() override;
  void onFixedStep() override;

  // The angle brought into (-180, 180], so that a small tilt either way
  // turns back the short way.
  static float signedAngle(float degrees);
};

}  // namespace fm
