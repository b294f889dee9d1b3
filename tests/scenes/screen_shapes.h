// The phone shapes the game is laid out for, in landscape, at the
// 720-pixel height the overlays are designed for.
#pragma once

#include "platform/math.h"

namespace fm::screen_shapes {

struct Shape {
  const char* name;
  Vec2 size;
};

inline constexpr Shape kShapes[] = {
    {"Tablet4x3", {960, 720}},    {"Tablet16x10", {1152, 720}}, {"Phone16x9", {1280, 720}},
    {"Phone19_5x9", {1560, 720}}, {"Phone20x9", {1600, 720}},   {"Phone21x9", {1680, 720}},
};

}  // namespace fm::screen_shapes
