// Turns a skin sprite to face the way its fighter steers, checked a few
// times a second so that quick wiggles of the stick do not flicker it.
#pragma once

#include "platform/core.h"
#include "platform/render.h"

namespace fm {

class PlayerDirection;

class SkinOrientation : public Component {
  FM_COMPONENT(SkinOrientation)
 public:
  static constexpr float kFirstCheck = 0.7f;  // seconds
  static constexpr float kPeriod = 0.4f;

  Ref<PlayerDirection> dir;
  Ref<Sprite> skin;          // this object's sprite, taken at creation
  float orientation = 1.0f;  // +1: drawn facing right, -1: drawn facing left
  Vec2 direction;            // last non-zero steering direction

  void describe(Fields& f) override;
  void onCreate() override;
  // One facing check (the timer calls it).
  void face();
};

}  // namespace fm
