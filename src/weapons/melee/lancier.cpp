#include "weapons/melee/lancier.h"

#include <cmath>

#include "fighter/player_direction.h"
#include "platform/fields.h"
#include "platform/maths.h"
#include "weapons/melee/melee_parts.h"

namespace fm {

void Lancier::weaponSetUp() {
  melee_parts::releaseToRoot(Montagne);
  // The other arm swings freely against the push.
  if (Rigidbody* other = AutreBras.get())
    if (HingeJoint* h = other->object().get<HingeJoint>(); h && h->useLimits()) {
      h->setUseLimits(false);
      freedHinge_ = h;
    }
}

// Put away, the javelin gives the other arm its limits back.
void Lancier::onHide() {
  if (HingeJoint* h = freedHinge_.get()) h->setUseLimits(true);
  freedHinge_ = nullptr;
}

void Lancier::onFixedStep() {
  countStep();
  handlingPush(Bras.get(), direction, maniment);
  handlingPush(AutreBras.get(), -direction, ReculLance);
  aimAndRemember();
  chargeRule();
  fireIfChosen();
}

void Lancier::firePower() {
  GameObject* javelin = Montagne.get();
  if (!javelin) return;
  // A javelin still in flight is taken back: hidden and shown again, it
  // starts a whole new flight (life and hit counters included).
  javelin->setActive(false);
  javelin->setPosition(object().position().xy());
  javelin->setRotation(object().rotation());
  javelin->setActive(true);
  if (Rigidbody* body = javelin->get<Rigidbody>()) {
    body->setVelocity({});
    body->setAngularVelocity(0.0f);
    body->addImpulse(Power * kThrowImpulse);
  }
}

void JavelotVol::describe(Fields& f) { f.add("minSpeed", minSpeed); }

void JavelotVol::onFixedStep() {
  Rigidbody* body = object().get<Rigidbody>();
  if (!body) return;
  Vec2 v = body->velocity();
  if (v.length() < minSpeed) return;
  // The javelin's head is its +y.
  body->moveRotation(maths::atan2(v.y, v.x) * kRadToDeg - 90.0f);
}

}  // namespace fm
