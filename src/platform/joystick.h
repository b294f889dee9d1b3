// The on-screen joysticks: one per half of the screen, placed under the
// first finger that lands on that half.
#pragma once

#include "platform/core.h"
#include "platform/math.h"

namespace fm {

// Longest input vector a joystick reports.
constexpr float kJoystickMaxInput = 0.25f;

// Reports the finger's offset from the centre of the base, x in half
// base widths and y in half base heights (y up), shortened to length
// 0.25; (0, 0) when no finger is on it. A stick forced through
// Input::forcedStick(side) (keyboard, scripted runs) wins over touches.
class Joystick final : public Component {
  FM_COMPONENT_NAMED(Joystick, "joystick")

 public:
  int side = 0;              // 0 = left half, 1 = right half
  Vec2 baseSize{240, 240};   // pixels
  bool stayVisible = false;  // keep the graphics shown after release
  ObjectRef base;            // graphics, placed in world space through
  ObjectRef knob;            // the main camera

  Vec2 input() const { return input_; }
  bool isTouching() const { return touching_; }
  // Centre of the base and of the knob in screen pixels (y down).
  Vec2 basePixel() const { return basePixel_; }
  Vec2 knobPixel() const { return knobPixel_; }
  // The touch id of the finger it follows, -1 when none.
  int fingerId() const { return hasFinger_ ? finger_ : -1; }

  // Reads this frame's touches. Runs every frame and physics step; call
  // it to make the value current at any other time (it is idempotent).
  void update();

  void describe(Fields& f) override;
  void onStart() override;
  void onFixedStep() override { update(); }
  void onFrame() override { update(); }
  void onHide() override;

  // The offset of `finger` from `centre` in half base sizes, y up,
  // shortened to kJoystickMaxInput.
  static Vec2 offsetFor(Vec2 finger, Vec2 centre, Vec2 baseSize);
  // The base centre nearest `finger` that keeps the base on screen.
  static Vec2 placeWithin(Vec2 finger, Vec2 baseSize, Vec2 screen);

 private:
  void follow(Vec2 finger);
  void release();
  void showGraphics(bool on);
  void placeGraphics();

  Vec2 input_;
  bool touching_ = false;
  bool hasFinger_ = false;
  int finger_ = 0;
  Vec2 basePixel_;
  Vec2 knobPixel_;
};

}  // namespace fm
