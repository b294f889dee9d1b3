// The banana: a fighter whose body touches it spins helplessly for 39
// steps (its weak-point bodies held in place by a heavy drag and turned
// by a torque, their balance off), then the banana vanishes. Hiding it
// early lets the fighter go at once.
#pragma once

#include "platform/audio.h"
#include "platform/core.h"
#include "platform/physics.h"

namespace fm {

class banana : public Component {
  FM_COMPONENT(banana)
 public:
  static constexpr int kCaughtSteps = 40;  // hides itself as this counts down to 1
  static constexpr float kSpin = 500.0f;
  static constexpr float kHold = 100.0f;  // linear drag of a caught body

  bool Etat = false;
  int timeDisapear = 0;
  Ref<AudioSource> source;
  ObjectRef Parentstick;
  Ref<Rigidbody> Corps1;
  Ref<Rigidbody> Corps2;
  float rotationSide = 0.0f;
  Clip Glisse = Clip::Jump;  // played when a fighter slips

  void describe(Fields& f) override;
  void onCreate() override;
  void onShow() override;
  void onHide() override;
  void onFixedStep() override;
  void onContactBegin(const Contact& c) override;

 private:
  void catchBodies(GameObject& o);
  void release();
};

}  // namespace fm
