// A leg: swings back and forth against the other leg (a scissor walk
// while the stick is pushed sideways) and sets the foot's joint limits by
// the walking direction.
#pragma once

#include "platform/core.h"
#include "platform/physics.h"

namespace fm {

class PlayerDirection;

class Jambe : public Component {
  FM_COMPONENT(Jambe)
 public:
  static constexpr float kStepInput = 0.1f;    // sideways push that sets the foot limits
  static constexpr float kStrideInput = 0.4f;  // sideways push that makes the legs stride
  static constexpr float kSpread = 45.0f;      // legs reverse once spread past this
  static constexpr int kSettleSteps = 3;

  Vec2 jambe1;              // the hip motor's speed and torque, read at creation; unused
  ObjectRef jambe2;         // the other leg
  Ref<Rigidbody> rb;        // this leg
  Ref<Jambe> autrejambe;    // the other leg's component, taken at creation
  float anglejambe = 0.0f;  // this leg's hip angle, measured this step
  float MaxSpeed = 0.0f;    // unused
  float direction = 1.0f;   // -1 or +1, the swing direction
  static bool moove1;       // unused
  float POWER = 0.0f;       // unused
  int state = 1;            // 1: swinging -1, 2: swinging +1, else idle
  int time = 0;             // steps in the current state
  ObjectRef DirectionBras;  // the object with the fighter's steering
  Ref<PlayerDirection> BrasMove;
  float revSpeed = 300.0f;  // swing speed, degrees per second
  bool droitier = true;
  ObjectRef pied;    // the foot, whose hinge limits this leg sets
  Vec2 WeaponMoove;  // the held weapon's push, written by some weapons

  void describe(Fields& f) override;
  void onCreate() override;
  void onFixedStep() override;

  // The hinge that holds this leg to the body. It sits on the body with
  // the leg as its connected body, so its angle is the body's turn
  // relative to the leg: it grows as the leg swings backward (toward
  // negative rotation).
  HingeJoint* hip() const;
  // The foot's hinge.
  HingeJoint* footHinge() const;
  // This leg's hip angle now.
  float measure() const;

 private:
  Ref<HingeJoint> hip_;
  // The foot's hinge, taken again only when the foot or its hinge changes.
  mutable KeptComponent<HingeJoint> footHinge_;
};

}  // namespace fm
