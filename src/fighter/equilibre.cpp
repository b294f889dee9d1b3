/*
 * Each step applies the turn rate worked out on the previous step, then derives the next one from
 * the angle read before turning. While stunned the part is not turned, but its rate is still
 * refreshed.
 */
#include "fighter/equilibre.h"

#include <cmath>

#include "platform/fields.h"
#include "platform/maths.h"

namespace fm {

void Equilibre::describe(Fields& f) {
  f.add("rb2D", rb2D);
  f.add("revSpeed", revSpeed);
  f.add("stun", stun);
  f.add("rg", rg);
  f.add("jump", jump);
  f.add("Epel", Epel);
  f.add("equil", equil);
  f.add("rot", rot);
}

void Equilibre::onCreate() {
  rb2D = Ref<Rigidbody>(object().get<Rigidbody>());
  equil = Ref<Equilibre>(this);
}

float Equilibre::signedAngle(float degrees) {
  // Within one turn fmod gives the angle back as it is: the call is spared.
  float a = std::fabs(degrees) < 360.0f ? degrees : std::fmod(degrees, 360.0f);
  if (a > 180.0f) a -= 360.0f;
  if (a <= -180.0f) a += 360.0f;
  return a;
}

void Equilibre::onFixedStep() {
  Rigidbody* body = rb2D.get();
  const float dt = world().time().fixedStep;
  const float current = body ? body->rotation() : object().rotation();
  if (stun < 1.0f) {
    if (body) body->moveRotation(current + revSpeed * dt);
  } else {
    // A stun of 3 becomes 1.82, then 0.74, so turning resumes after two skipped steps.
    stun = (stun - 1.0f) / 1.1f;
  }
  const float theta = signedAngle(current);
  rot = maths::sin(theta * 0.5f * kDegToRad);
  revSpeed = rot * kTurnGain;
}

}  // namespace fm
