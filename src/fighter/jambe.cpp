/*
 * Each step turns the leg by its direction, −1 in state 1 and +1 in state 2, sets the foot's
 * limits, then decides whether the legs change roles. The two legs are linked through autrejambe
 * and can write each other's state, so one leg's step may alter what the other does next. Steering
 * from BrasMove and the vector WeaponMoove both count as walking input, and the hip hinge found at
 * creation supplies the angles compared.
 */
#include "fighter/jambe.h"

#include <cmath>

#include "fighter/player_direction.h"
#include "platform/counters.h"
#include "platform/fields.h"

namespace fm {

bool Jambe::moove1 = false;

void Jambe::describe(Fields& f) {
  f.add("jambe1", jambe1);
  f.add("jambe2", jambe2);
  f.add("rb", rb);
  f.add("autrejambe", autrejambe);
  f.add("anglejambe", anglejambe);
  f.add("MaxSpeed", MaxSpeed);
  f.add("direction", direction);
  f.add("moove1", moove1);
  f.add("POWER", POWER);
  f.add("state", state);
  f.add("time", time);
  f.add("DirectionBras", DirectionBras);
  f.add("BrasMove", BrasMove);
  f.add("revSpeed", revSpeed);
  f.add("droitier", droitier);
  f.add("pied", pied);
  f.add("WeaponMoove", WeaponMoove);
}

namespace {

// The hinge joining `leg` to the rest of its fighter: one whose connected
// body is the leg (the foot's own hinge excepted), looked for in the
// fighter first and then in the whole scene; else the leg's own hinge.
// The first hinge in scene order below `o` (itself included, hidden
// ones too) that passes `holds`; walked in place, nothing collected.
template <class Holds>
HingeJoint* firstHinge(const GameObject& o, const Holds& holds) {
  for (const auto& c : o.components())
    if (auto* h = dynamic_cast<HingeJoint*>(c.get()); h && !h->isDestroyed() && holds(h)) return h;
  for (const GameObject* ch : o.children())
    if (HingeJoint* h = firstHinge(*ch, holds)) return h;
  return nullptr;
}

HingeJoint* findHip(GameObject& legObject, Rigidbody* leg, GameObject* foot) {
  auto holdsLeg = [&](HingeJoint* h) { return h->connectedBody() == leg && &h->object() != foot; };
  if (leg) {
    GameObject* top = &legObject;
    while (top->parent()) top = top->parent();
    if (HingeJoint* h = firstHinge(*top, holdsLeg)) return h;
    for (const GameObject* r : legObject.world().roots())
      if (!r->isTemplate())
        if (HingeJoint* h = firstHinge(*r, holdsLeg)) return h;
  }
  return legObject.get<HingeJoint>();
}

}  // namespace

void Jambe::onCreate() {
  if (!rb) rb = Ref<Rigidbody>(object().get<Rigidbody>());
  if (GameObject* other = jambe2.get()) autrejambe = Ref<Jambe>(other->get<Jambe>());
  if (GameObject* arm = DirectionBras.get())
    BrasMove = Ref<PlayerDirection>(arm->get<PlayerDirection>());
  // rb has to be filled in before this: without a body the search is skipped and only a hinge on
  // the leg itself can be taken.
  hip_ = Ref<HingeJoint>(findHip(object(), rb.get(), pied.get()));
  if (HingeJoint* h = hip_.get()) jambe1 = {h->motorSpeed(), h->maxMotorTorque()};
}

HingeJoint* Jambe::hip() const { return hip_.get(); }

HingeJoint* Jambe::footHinge() const {
  GameObject* foot = pied.get();
  return foot ? footHinge_.of(*foot) : nullptr;
}

float Jambe::measure() const {
  HingeJoint* h = hip();
  return h ? h->angle() : 0.0f;
}

void Jambe::onFixedStep() {
  HingeJoint* foot = footHinge();
  anglejambe = measure();
  // direction still holds the previous step's value here, since the state branches below set it
  // after this turn.
  if (Rigidbody* body = rb.get())
    body->moveRotation(body->rotation() + revSpeed * direction * world().time().fixedStep);

  // Foot limits by the walking direction.
  const PlayerDirection* steering = BrasMove.get();
  const float x = steering ? steering->direction.x : 0.0f;
  const float w = WeaponMoove.x;
  if (foot) {
    if (x > kStepInput || w > kStepInput) {
      foot->setLimits(0.0f, 90.0f);
    } else if (x < -kStepInput || w < -kStepInput) {
      foot->setLimits(-90.0f, 0.0f);
    }
    // Only an exact zero on both inputs gives the standing limits; an input between zero and
    // kStepInput keeps the limits last set.
    if (x == 0.0f && w == 0.0f) {
      if (state == 1) foot->setLimits(-40.0f, 0.0f);
      if (state == 2) foot->setLimits(0.0f, 40.0f);
    }
  }

  Jambe* other = autrejambe.get();
  const bool striding = std::fabs(x) > kStrideInput || std::fabs(w) > kStrideInput;
  if (state == 1) {
    direction = -1.0f;
    countUp(time);
    // Two legs in state 1 turn the same way, so from kSettleSteps on one is sent to state 2: this
    // leg if its angle now exceeds anglejambe, otherwise the other, equality included.
    if (time >= kSettleSteps && other && other->state == 1) {
      if (measure() > anglejambe) {
        state = 2;
        other->state = 1;
      } else {
        other->state = 2;
      }
    }
    // While striding, a leg past kSpread with its partner past −kSpread turns back. Only this leg
    // changes here, as the partner has the mirrored test for its own step, and clearing time
    // restarts the settling wait.
    if (striding && other && measure() > kSpread && other->anglejambe < -kSpread) {
      state = 2;
      time = 0;
    }
  } else if (state == 2) {
    direction = 1.0f;
    countUp(time);
    if (time >= kSettleSteps && other && other->state == 2) {
      // Here an equal angle keeps this leg in state 2 and sends the other to 1.
      if (measure() >= anglejambe) {
        other->state = 1;
      } else {
        state = 1;
        other->state = 2;
      }
    }
    if (striding && other && measure() < -kSpread && other->anglejambe > kSpread) {
      state = 1;
      time = 0;
    }
  }
}

}  // namespace fm
