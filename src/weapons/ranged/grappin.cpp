/*
 * Moves a grappling hook between rest, flight and anchoring. The fixed step steers, shoots on a
 * request, hauls the arm and recalls the hook, while a contact supplies the anchor and the pull
 * budget. The two share isGrab (at rest), GrabCount (pull steps left) and timeGrab (steps to a
 * forced recall). A recall puts the hook back in the hand and readies it for another shot.
 */
#include "weapons/ranged/grappin.h"

#include <cmath>

#include "fighter/player_direction.h"
#include "platform/counters.h"
#include "platform/fields.h"
#include "platform/maths.h"
#include "weapons/ranged/teleport.h"

namespace fm {

namespace {

constexpr int kBlueBodyLayer = 8;
constexpr int kRedBodyLayer = 11;
constexpr int kAnchorLayer = 16;

// A matching tag or a matching layer is enough. Bodies of both sides pass, the owner's included.
bool anchorsTo(const Contact& c) {
  const std::string& tag = c.otherTag();
  const int layer = c.otherLayer();
  return tag == "mur" || tag == "rebond" || tag == "sol" || tag == "arme" || tag == "blue" ||
         tag == "red" || layer == kRedBodyLayer || layer == kBlueBodyLayer || layer == kAnchorLayer;
}

// A part's collider and its whole look (the claw's prongs are children).
void showParts(GameObject* o, bool on) {
  if (!o) return;
  if (Collider* c = o->get<Collider>()) c->setEnabled(on);
  carry::forEachUnder<Sprite>(*o, [on](Sprite& s) { s.setDrawn(on); });
}

}  // namespace

void grappin::describe(Fields& f) {
  // The shared frame fields are registered in several calls so that they fall between the hook's
  // own fields in the intended order; merging the calls would change that order.
  describeFrame(f,
                {FrameField::SkinChoose, FrameField::PlayerOneOrTwo, FrameField::direction,
                 FrameField::leftJoystick, FrameField::rightJoystick, FrameField::directionChosen,
                 FrameField::Cooldown, FrameField::timeFirsAtt, FrameField::PowerhitReady,
                 FrameField::maniment, FrameField::DirPlayer, FrameField::JoystickOnZero});
  describeAudio(f);
  describeFrame(f, {FrameField::gManag, FrameField::Manager});
  f.add("bras", bras);
  f.add("power", Power);
  f.add("filDuGrappin", filDuGrappin);
  describeFrame(f, {FrameField::rb});
  f.add("speed", speed);
  f.add("shoot", shoot);
  f.add("Distance", Distance);
  f.add("GrabStatic", GrabStatic);
  f.add("GrabShoot", GrabShoot);
  f.add("GrabCount", GrabCount);
  f.add("isGrab", isGrab);
  f.add("timeGrab", timeGrab);
  f.add("cue", cue);
}

void grappin::paintCue(Color c) {
  // Ready only while the hook rests in the hand and can be shot.
  if (Sprite* s = cue.get()) s->color = isGrab && warmedUp() ? c : afterFiringColor();
}

Rigidbody* grappin::armBody() const {
  GameObject* arm = bras.get();
  return arm ? arm->get<Rigidbody>() : nullptr;
}

// Ends in the same state as a recall: flying part hidden, rope off, hook pinned at the resting
// part. With its collider off, the flying part cannot anchor while in the hand.
void grappin::weaponSetUp() {
  setFlyingPart(false);
  if (GameObject* rope = filDuGrappin ? &filDuGrappin->object() : nullptr) rope->setActive(false);
  if (GameObject* part = GrabShoot.get())
    if (Rigidbody* b = part->get<Rigidbody>()) b->setConstraints(constraint::kFreezeAll);
  isGrab = true;
  holdInHand(true);
}

void grappin::setFlyingPart(bool out) {
  showParts(GrabShoot.get(), out);
  showParts(GrabStatic.get(), !out);
}

// At rest the (hidden) hook is pinned at the resting part, so it is where
// the next shot leaves from and never drifts away.
void grappin::holdInHand(bool hold) {
  HingeJoint* pin = object().get<HingeJoint>();
  GameObject* rest = GrabStatic.get();
  if (hold && rest) {
    // The hook is moved and stopped before the pin is switched on below, so the joint does not
    // have to drag it into place. Without a resting part the pin is still enabled, but nothing is
    // moved.
    object().setPosition(rest->position().xy());
    object().setRotation(rest->rotation());
    if (Rigidbody* b = rb.get()) {
      b->setVelocity({});
      b->setAngularVelocity(0.0f);
    }
  }
  if (pin) pin->setEnabled(hold);
}

void grappin::ropeTo(Vec2 hook, Vec2 arm) {
  LineRenderer* line = filDuGrappin.get();
  if (!line) return;
  if (line->pointCount() < 2) line->setPointCount(2);
  line->setPoint(0, Vec3(hook, kRopeDepth));
  line->setPoint(1, Vec3(arm, kRopeDepth));
}

void grappin::ropeAtHook() {
  const Vec2 hook = object().position().xy();
  ropeTo(hook, hook);
}

void grappin::recall(bool cancel) {
  // A request made while the hook is out stays set in directionChosen. A cancelling recall drops
  // it here; recall(false) leaves it, so a later step can shoot again at once.
  if (cancel && directionChosen) {
    directionChosen = false;
    if (Rigidbody* b = rb.get()) b->setVelocity({});
  }
  setFlyingPart(false);
  if (GameObject* part = GrabShoot.get())
    if (Rigidbody* b = part->get<Rigidbody>()) b->setConstraints(constraint::kFreezeAll);
  if (LineRenderer* line = filDuGrappin.get()) line->object().setActive(false);
  ropeAtHook();
  isGrab = true;
  GrabCount = 0;
  anchor_ = nullptr;
  holdsAnchor_ = false;
  holdInHand(true);
}

void grappin::shot() {
  timeGrab = kFlightSteps;
  playPowerSound();
  directionChosen = false;
  // The pin must be released before the impulse, or it would hold the hook at the resting part.
  holdInHand(false);
  if (Rigidbody* b = rb.get()) {
    // Anchoring raises the drag to 100 and the angular drag to 50, and recall leaves them so.
    // Without this reset the next shot would be braked from the start.
    b->setDrag(0.0f);
    b->setAngularDrag(1.0f);
  }
  ropeAtHook();
  GameObject* rest = GrabStatic.get();
  GameObject* flying = GrabShoot.get();
  showParts(rest, false);
  if (flying) {
    Rigidbody* fb = flying->get<Rigidbody>();
    // If the flying part has a body of its own, it is kept frozen while its collider is switched
    // on and freed afterwards.
    if (fb) fb->setConstraints(constraint::kFreezeAll);
    showParts(flying, true);
    if (fb) fb->setConstraints(constraint::kNone);
  }
  // The flying part is the hook's head: the hook leaves from the resting
  // part's place and turn.
  if (rest) {
    object().setPosition(rest->position().xy());
    object().setRotation(rest->rotation());
  }
  if (Rigidbody* b = rb.get()) b->addImpulse(Power * shoot * 1.2f);
  if (LineRenderer* line = filDuGrappin.get()) line->object().setActive(true);
  paintCue(afterFiringColor());
}

void grappin::onFixedStep() {
  countStep();
  const Vec2 hook = object().position().xy();
  const Vec2 arm = bras ? bras->position().xy() : hook;
  // The rope and Distance are taken before anything moves in this step, so the tests below and the
  // contact handler work with the gap as it was here.
  ropeTo(hook, arm);
  Distance = (arm - hook).length();

  aimAndRemember();
  handlingPush(rb.get(), direction, speed);
  chargeRule();

  // shot() runs only from rest, and clearing isGrab right after it keeps a held request from
  // firing again in mid-flight.
  if (directionChosen) {
    if (isGrab) shot();
    isGrab = false;
  }

  // An anchor that is gone (destroyed, hidden, switched off) holds
  // nothing: the hook comes back.
  if (anchored() && holdsAnchor_) {
    Collider* a = anchor_.get();
    if (!a || !a->enabled() || !a->object().activeInHierarchy()) {
      recall(true);
      // recall has already reset the budget and the anchor, so the pull and timer rules have
      // nothing left to do in this step.
      return;
    }
  }

  countDown(GrabCount);
  // With no budget left the resting part is steered as a normal weapon, even while the hook is
  // still flying.
  if (GrabCount < 1) {
    if (GameObject* rest = GrabStatic.get())
      handlingPush(rest->get<Rigidbody>(), direction, maniment);
  } else {
    // A zero distance has no direction and no logarithm. The pull grows slowly with distance; it
    // would fade to nothing at 1 and reverse below that, but a hook nearer than 2 is recalled in
    // this same step.
    if (!isGrab && Distance > 0.0f) {
      const Vec2 along = (arm - hook).normalized();
      if (Rigidbody* a = armBody())
        a->movePosition(a->position() + along * speed * maths::log(Distance) * stepLength());
      // On a long rope the hook gives way too: a speed of -35 moves it toward the arm at 0.25 * 35
      // = 8.75 units/s.
      if (Distance > kDragHookFrom)
        if (Rigidbody* b = rb.get())
          b->movePosition(b->position() + along * (-0.25f * speed) * stepLength());
    }
    // Tested only while the budget runs, so a hook just leaving the hand is not recalled for being
    // close.
    if (Distance < kReachedArm) recall(false);
  }

  if (timeGrab > 0) {
    --timeGrab;
    // A flight set to 60 is already cut to 59 in the step of the shot and reaches 1 in the 59th
    // step, counting that one. The value 1 triggers the recall, and the next step takes it to 0,
    // which means none due.
    if (timeGrab == 1) recall(true);
  }
}

void grappin::onContactBegin(const Contact& c) {
  if (anchorsTo(c)) {
    // A new touch restarts the timer even when the hook is already anchored; the budget and the
    // anchor below are left as they are.
    timeGrab = kAnchorSteps;
    if (GrabCount < 0) {
      // A distance of 7.4 rounds to 7 and gives 700 steps of pull, so the 200-step timer ends the
      // haul first unless the hook touches something again. Below 0.5 the budget is 0 and there is
      // no pull.
      GrabCount = static_cast<int>(std::nearbyint(Distance)) * 100;
      if (Rigidbody* b = rb.get()) {
        b->setDrag(kAnchoredDrag);
        b->setAngularDrag(kAnchoredAngularDrag);
      }
      anchor_ = Ref<Collider>(c.other);
      holdsAnchor_ = anchor_.get() != nullptr;
    }
    ropeAtHook();
  }
  // An untagged object ends the shot even if its layer has just anchored the hook above.
  if (c.otherTag() == "Untagged") recall(true);
}

}  // namespace fm
