// The values the engine hands Box2D. Box2D asserts (and ends the game) on
// values it cannot take, and stalls on huge ones, so every value from a
// field or game code is checked against these ranges first.
#pragma once

#include <cmath>
#include <string>

#include "platform/math.h"

namespace fm {
class Component;
}

namespace fm::physics_limits {

// A body farther than this from the origin (on either axis) has left the
// world: it is hidden, never handed to Box2D.
constexpr float kWorldBound = 1e5f;
constexpr float kMaxSpeed = 1e4f;         // units per second
constexpr float kMaxAngularSpeed = 1e6f;  // degrees per second
constexpr float kMinMass = 1e-4f;
constexpr float kMaxMass = 1e6f;
constexpr float kMaxGravityScale = 1e3f;
// Joints: anchors lie within the world bound (each component), a hinge's
// limits within this many degrees either way, its motor up to this torque,
// and a distance joint's length up to the world bound.
constexpr float kMaxJointAngle = 1e6f;
constexpr float kMaxMotorTorque = 1e9f;
constexpr float kMaxJointLength = kWorldBound;

inline bool withinWorld(Vec2 p) {
  return std::isfinite(p.x) && std::isfinite(p.y) && std::fabs(p.x) <= kWorldBound &&
         std::fabs(p.y) <= kWorldBound;
}

inline bool within(float v, float lo, float hi) { return v >= lo && v <= hi; }  // false for NaN

// The runner's and the log's form of a range: "from -1000 to 1000".
std::string rangeText(float lo, float hi);
// A refused value as the log shows it: "1e+20", "(1e+20, 0)".
std::string valueText(float v);
std::string valueText(Vec2 v);
// Game code asked for a value the simulation cannot take: the component
// keeps its old value and says so in the log ("body on "Crate": refused
// mass 1e+20 (accepted from 0 to 1e+06)").
void logRefusal(const Component& c, const char* what, const std::string& value, float lo, float hi);

}  // namespace fm::physics_limits
