// The values the engine hands Box2D. Box2D asserts (and ends the game) on
// values it cannot take, and stalls on huge ones, so every value from a
// field or game code is checked against these ranges first.
#pragma once

#include <cmath>
#include <string>

#include "platform/math.h"

namespace fm::physics_limits {

// A body farther than this from the origin (on either axis) has left the
// world: it is hidden, never handed to Box2D.
constexpr float kWorldBound = 1e5f;
constexpr float kMaxSpeed = 1e4f;         // units per second
constexpr float kMaxAngularSpeed = 1e6f;  // degrees per second
constexpr float kMinMass = 1e-4f;
constexpr float kMaxMass = 1e6f;
constexpr float kMaxGravityScale = 1e3f;

inline bool withinWorld(Vec2 p) {
  return std::isfinite(p.x) && std::isfinite(p.y) && std::fabs(p.x) <= kWorldBound &&
         std::fabs(p.y) <= kWorldBound;
}

inline bool within(float v, float lo, float hi) { return v >= lo && v <= hi; }  // false for NaN

// The runner's and the log's form of a range: "from -1000 to 1000".
std::string rangeText(float lo, float hi);

}  // namespace fm::physics_limits
