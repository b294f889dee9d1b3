/*
 * Runs the yo-yo's fixed step in its own sequence instead of calling the sling's: string,
 * counters, aim, charge, firing, then either freeze or steering, and the brake last. `Cooldown`
 * and `yoyoPower` together decide when the body is frozen, while `stopCounter` carries a clash
 * over into the following steps. Hiding the weapon and the end of a match both go through
 * `releaseFreeze`.
 */
#include "weapons/melee/yoyo.h"

#include "fighter/player_direction.h"
#include "platform/counters.h"
#include "platform/fields.h"
#include "weapons/explosion.h"
#include "weapons/melee/melee_parts.h"

namespace fm {

void Yoyo::describe(Fields& f) {
  describeFrame(f, {FrameField::SkinChoose, FrameField::leftJoystick, FrameField::rightJoystick});
  f.add("Bras", Bras);
  f.add("speed", speed);
  describeFrame(f, {FrameField::rb});
  describeSlingAim(f);
  describeSlingState(f);
  f.add("YOYO", YOYO);
  f.add("TrailYOYO", TrailYOYO);
  f.add("ExplosionYoyo", ExplosionYoyo);
  f.add("ExplosionYoyoCollider", ExplosionYoyoCollider);
  f.add("IsBlue", isBlue);
  f.add("filDuYoyo", filDuYoyo);
  describeFrame(f, {FrameField::DirPlayer});
  f.add("speedYoyoPower", speedYoyoPower);
  f.add("distance", distance);
  f.add("ImageIsReady", ImageIsReady);
  describeFrame(f, {FrameField::JoystickOnZero});
  describeAudio(f);
  describeManagers(f);
  f.add("realVelocity", realVelocity);
  f.add("KnockBack", KnockBack);
  f.add("KnockBackTaille", KnockBackTaille);
  f.add("stopCounter", stopCounter);
}

void Yoyo::weaponSetUp() {
  if (RadialForceField* field = KnockBack.get()) field->setMagnitude(kKnockBackStrength);
  if (CircleCollider* area = KnockBackTaille.get()) area->setRadius(kKnockBackRadius);
  // Once it has left the yo-yo's hierarchy the blast no longer follows the disc, which is why
  // `firePower` passes it the body's position.
  melee_parts::releaseToRoot(ExplosionYoyoCollider);
  melee_parts::onMatchEnd(*this, [](Component& c) { static_cast<Yoyo&>(c).releaseFreeze(); });
}

// Pairs with the registration in `weaponSetUp`; left in place, it could call `releaseFreeze` on a
// destroyed yo-yo.
void Yoyo::onDestroy() { melee_parts::forgetMatchEnd(*this); }

void Yoyo::drawString() {
  GameObject* hand = Bras.get();
  Rigidbody* body = rb.get();
  if (!hand || !body) return;
  const Vec2 at = body->position();
  const Vec2 arm = hand->position().xy();
  // The qualifier is needed because the member `distance` hides the function of that name.
  distance = fm::distance(arm, at);
  if (LineRenderer* line = filDuYoyo.get()) {
    if (line->pointCount() != 2) line->setPointCount(2);
    line->setPoint(0, at);
    line->setPoint(1, arm);
  }
}

void Yoyo::paint(Color trail, Color cue) {
  // The trail is fetched again from `YOYO` at each repaint, so an object without an emitter clears
  // `TrailYOYO` and just the cue is coloured.
  if (GameObject* y = YOYO.get()) TrailYOYO = y->get<ParticleEmitter>();
  if (ParticleEmitter* p = TrailYOYO.get()) p->startColor = trail;
  if (Sprite* s = ImageIsReady.get()) s->color = cue;
}

void Yoyo::onFixedStep() {
  drawString();
  // Counted before firing, so a power fired in this step keeps its full 30.
  countDown(yoyoPower);
  countStep();
  aimAndRemember();
  chargeRule();
  fireIfChosen();
  Rigidbody* body = rb.get();
  // This must come before the freeze test. `yoyoPower` runs out after 30 steps but the freeze
  // lasts while `Cooldown` is above 150, so from then on the constraints are lifted here and put
  // back below. In the other order the body would come loose 20 steps early.
  if (body && yoyoPower <= 0) body->setConstraints(constraint::kNone);
  if (Cooldown > kFrozenAbove) {
    if (body) body->setConstraints(constraint::kFreezeAll);
  } else {
    // The constructor turns the frame's own push off, so steering comes from here and stops during
    // a freeze. With the rig's speed of 1600 the strength is 1920.
    handlingPush(body, direction, speed * kSteerFactor);
  }
  if (Cooldown <= 0) {
    const bool blue = isBlue;
    paint(blue ? kBlueReadyColor : kRedReadyColor, blue ? kBlueCue : kRedCue);
  }
  if (stopCounter > 0 && body) {
    --stopCounter;
    // Together with the cut on contact, a speed of 10 falls to about 7.7 and then, over three
    // steps, to about 2.8, other forces aside.
    body->setVelocity(body->velocity() / kBrakeStep);
  }
}

void Yoyo::firePower() {
  if (GameObject* flash = ExplosionYoyo.get()) {
    // Switching off first makes a flash that is still showing start afresh.
    flash->setActive(false);
    flash->setActive(true);
    // The knock-back lives on its own, shorter than the flash.
    if (RadialForceField* field = KnockBack.get()) field->object().setActive(true);
  }
  if (GameObject* blast = ExplosionYoyoCollider.get())
    if (Rigidbody* body = rb.get()) weapon_effects::setOff(*blast, body->position());
  yoyoPower = kPowerCount;
  paint({1, 1, 1, 1}, kFiredColor);
}

void Yoyo::onContactBegin(const Contact& c) {
  if (c.otherTag() != "arme") return;
  if (Rigidbody* body = rb.get()) body->setVelocity(body->velocity() / kClashBrake);
  // Set, not added, so repeated clashes restart the three steps without piling up.
  stopCounter = kBrakeSteps;
}

void Yoyo::releaseFreeze() {
  if (Rigidbody* body = rb.get()) body->setConstraints(constraint::kNone);
  // The freeze is over: the count goes on as after a full freeze.
  if (Cooldown > kFrozenAbove) Cooldown = kFrozenAbove;
  yoyoPower = 0;
}

void Yoyo::onHide() { releaseFreeze(); }

}  // namespace fm
