// The small visual effects of the menu and fight scenes: the full-screen
// fade that opens a scene and closes it, a sprite that fades in once (and
// back out, unless it stays), a decoration that starts spinning after a
// short wait, and a button that breathes. All count physics steps.
#pragma once

#include "platform/core.h"

namespace fm {

class Rigidbody;

// A full-screen black fade on its object's sprite: a scene opens by
// fading out; showing the fade again fades it in (before a scene change).
class TransisionScene : public Component {
  FM_COMPONENT(TransisionScene)
 public:
  float Transparent = 1.0f;  // current opacity 0..1
  float SpeedTrans = 0.05f;  // opacity change per physics step
  bool Transition = false;   // fading in

  // Colours the sprite black at the current opacity.
  void paint();
  void describe(Fields& f) override;
  void onShow() override;
  void onStart() override;
  void onFixedStep() override;
};

// A sprite that fades in when shown; with `OneTime` clear it turns back
// just before full opacity and fades out again.
class transitionInScene : public Component {
  FM_COMPONENT(transitionInScene)
 public:
  float Transparent = 0.0f;
  float SpeedTrans = 0.05f;
  bool Transition = false;
  bool OneTime = false;

  // Sets the sprite's opacity, its colour kept.
  void paint();
  void describe(Fields& f) override;
  void onShow() override;
  void onStart() override;
  void onFixedStep() override;
};

// A decoration that starts turning about its view axis after 150 steps,
// one way or the other (reversed with probability 0.4).
class roundGo : public Component {
  FM_COMPONENT(roundGo)
 public:
  static constexpr int kWaitSteps = 150;
  Ref<Rigidbody> rb;       // kept with the scene; not read
  float turnSpeed = 1.0f;  // degrees per physics step
  int time = 0;            // steps since creation
  int sens = 0;            // the direction draw, -5..4

  void describe(Fields& f) override;
  void onCreate() override;
  void onFixedStep() override;
};

// A button that breathes between 1/1.1 and 1.1 of its starting size, one
// 150th of that size per step.
class makeview : public Component {
  FM_COMPONENT(makeview)
 public:
  static constexpr float kSwing = 1.1f;
  static constexpr float kStepsPerSize = 150.0f;
  float taille = 1.0f;
  float normaltaille = 1.0f;
  float Maxtaille = 1.1f;
  float Mintaille = 1.0f / 1.1f;
  bool grow = false;
  bool newButtonGrwo = false;  // flattened: y = taille × 0.5 + 0.1

  void describe(Fields& f) override;
  void onCreate() override;
  void onFixedStep() override;
};

// Marker: an object sized to the screen.
class screenFit : public Component {
  FM_COMPONENT(screenFit)
};

}  // namespace fm
