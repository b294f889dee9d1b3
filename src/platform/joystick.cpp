// The on-screen joysticks.
#include "platform/joystick.h"

#include <algorithm>

#include "platform/fields.h"
#include "platform/render.h"
#include "platform/services.h"

namespace fm {

namespace {

// At least one pixel per side, so dividing by half a base size never divides by zero.
Vec2 safeSize(Vec2 s) { return {std::max(s.x, 1.0f), std::max(s.y, 1.0f)}; }

// Offset in half base sizes, y up, before any shortening.
Vec2 rawOffset(Vec2 finger, Vec2 centre, Vec2 baseSize) {
  Vec2 half = safeSize(baseSize) * 0.5f;
  return {(finger.x - centre.x) / half.x, (centre.y - finger.y) / half.y};
}

// Scales both components alike, which keeps the direction. A zero vector comes back unchanged,
// before the division by its length.
Vec2 shortened(Vec2 v, float maxLength) {
  float len = v.length();
  if (!(len > maxLength)) return v;
  return v * (maxLength / len);
}

float clampCentre(float c, float size, float screen) {
  float half = size * 0.5f;
  // A base larger than the screen sits in the middle.
  if (size >= screen) return screen * 0.5f;
  // Here size < screen, so the lower bound stays below the upper one, as std::clamp requires. With
  // size 240 on a 1000 pixel screen the centre stays within 120 to 880.
  return std::clamp(c, half, screen - half);
}

}  // namespace

// On a 240 pixel base the limit is reached 30 pixels from the centre (30 / 120 = 0.25), well
// before the knob reaches the rim at 120.
Vec2 Joystick::offsetFor(Vec2 finger, Vec2 centre, Vec2 baseSize) {
  return shortened(rawOffset(finger, centre, baseSize), kJoystickMaxInput);
}

Vec2 Joystick::placeWithin(Vec2 finger, Vec2 baseSize, Vec2 screen) {
  Vec2 s = safeSize(baseSize);
  return {clampCentre(finger.x, s.x, screen.x), clampCentre(finger.y, s.y, screen.y)};
}

// The order matters: the held finger is followed or released first, so a new touch can take over
// in the same call, and a forced stick comes last to override either.
void Joystick::update() {
  const Input& in = world().services().input;
  const int half = side == 0 ? 0 : 1;
  const Vec2 screen = in.screenSize();

  if (hasFinger_) {
    const Touch* mine = nullptr;
    for (const auto& t : in.touches())
      if (t.id == finger_) mine = &t;
    // A finger that vanished without an Ended phase counts as lifted.
    if (!mine || mine->phase == TouchPhase::Ended) {
      release();
    } else {
      follow(mine->position);
    }
  }
  if (!hasFinger_) {
    for (const auto& t : in.touches()) {
      if (t.phase != TouchPhase::Began) continue;
      // A touch exactly on the middle line belongs to the right half.
      const bool onLeft = t.position.x < screen.x * 0.5f;
      if (onLeft != (half == 0)) continue;
      hasFinger_ = true;
      finger_ = t.id;
      // Near a screen edge the base centre is not under the finger, so the first touch may already
      // give a non-zero input.
      basePixel_ = placeWithin(t.position, baseSize, screen);
      follow(t.position);
      showGraphics(true);
      break;
    }
  }
  // Repeated on each update because the graphics sit in world space and would drift on screen if
  // the camera moved.
  if (hasFinger_) placeGraphics();

  // Only the reported values are overridden; the finger and the graphics keep their own state.
  if (auto forced = in.forcedStick(half)) {
    input_ = shortened(*forced, kJoystickMaxInput);
    touching_ = true;
  } else if (!hasFinger_) {
    input_ = {};
    touching_ = false;
  }
}

void Joystick::follow(Vec2 finger) {
  touching_ = true;
  input_ = offsetFor(finger, basePixel_, baseSize);
  // The knob follows the finger up to the rim of the base.
  Vec2 k = shortened(rawOffset(finger, basePixel_, baseSize), 1.0f);
  Vec2 halfSize = safeSize(baseSize) * 0.5f;
  knobPixel_ = {basePixel_.x + k.x * halfSize.x, basePixel_.y - k.y * halfSize.y};
}

// basePixel_ is kept, so a joystick that stays visible rests where it was last placed.
void Joystick::release() {
  hasFinger_ = false;
  touching_ = false;
  input_ = {};
  knobPixel_ = basePixel_;
  if (stayVisible) {
    placeGraphics();
  } else {
    showGraphics(false);
  }
}

void Joystick::showGraphics(bool on) {
  for (ObjectRef r : {base, knob})
    if (GameObject* o = r.get(); o && o->activeSelf() != on) o->setActive(on);
}

void Joystick::placeGraphics() {
  Camera* cam = mainCamera(world());
  if (!cam) return;
  const Vec2 screen = world().services().input.screenSize();
  if (GameObject* o = base.get()) o->setPosition(cam->screenToWorld(basePixel_, screen));
  if (GameObject* o = knob.get()) o->setPosition(cam->screenToWorld(knobPixel_, screen));
}

void Joystick::onStart() {
  // Resting place, used while nothing has touched it yet (and shown
  // there only when it stays visible).
  const Vec2 screen = world().services().input.screenSize();
  if (!hasFinger_) {
    basePixel_ =
        placeWithin({screen.x * (side == 0 ? 0.2f : 0.8f), screen.y * 0.75f}, baseSize, screen);
    knobPixel_ = basePixel_;
    if (stayVisible)
      placeGraphics();
    else
      showGraphics(false);
  }
}

// A forced stick sets input_ without a finger, so the values are cleared even when release() is
// not called.
void Joystick::onHide() {
  if (hasFinger_) release();
  input_ = {};
  touching_ = false;
}

void Joystick::describe(Fields& f) {
  f.add("side", side);
  f.add("baseSize", baseSize);
  f.add("stayVisible", stayVisible);
  f.add("base", base);
  f.add("knob", knob);
  f.addProperty("input", FieldKind::Vec2, [this] { return Value(input_); });
  f.addProperty("IsTouching", FieldKind::Bool, [this] { return Value(touching_); });
  f.addProperty("basePixel", FieldKind::Vec2, [this] { return Value(basePixel_); });
  f.addProperty("knobPixel", FieldKind::Vec2, [this] { return Value(knobPixel_); });
}

}  // namespace fm
