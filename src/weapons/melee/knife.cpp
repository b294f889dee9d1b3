/*
 * Runs a knife that is thrown in bursts while the knife in the hand stays put. Each fixed step
 * counts the timers, reads the aim, applies the charge rule, throws if a direction was chosen,
 * then fades the trail. One separate object, SliceKnife, serves for every throw; weaponSetUp frees
 * its holder from the knife so that it flies on its own. Hiding the knife also takes back a thrown
 * one.
 */
#include "weapons/melee/knife.h"

#include "fighter/player_direction.h"
#include "platform/counters.h"
#include "platform/fields.h"
#include "weapons/melee/match_end_restore.h"

namespace fm {

namespace {
// Both widths start at 1. The start shrinks slightly faster and falls below 0.1 on the 18th fade
// (1 - 18 * 0.051 = 0.082), while the end is still about 0.1. The end must not reach zero first,
// since fadeTrail stops there and would leave the trail shown.
constexpr float kEndFade = 0.05f;
constexpr float kStartFade = 0.051f;
constexpr float kTrailGoneBelow = 0.1f;
}  // namespace

void Knife::describe(Fields& f) {
  describeFrame(f, {FrameField::SkinChoose, FrameField::leftJoystick, FrameField::rightJoystick});
  f.add("speed", speed);
  // The registered names differ from the members: direction goes by YoyoMoove and Power by
  // YoyoPower.
  f.add("YoyoMoove", direction);
  f.add("YoyoPower", Power);
  describeFrame(f, {FrameField::PlayerOneOrTwo, FrameField::timeFirsAtt, FrameField::PowerhitReady,
                    FrameField::directionChosen, FrameField::Cooldown});
  f.add("numberOfUlt", numberOfUlt);
  f.add("IsBlue", isBlue);
  f.add("TraceKnife", TraceKnife);
  describeFrame(f, {FrameField::DirPlayer});
  f.add("timeSlach", timeSlach);
  f.add("speedYoyoPower", speedYoyoPower);
  f.add("distance", distance);
  f.add("ImageIsReady", ImageIsReady);
  describeFrame(f, {FrameField::JoystickOnZero});
  f.add("SliceKnife", SliceKnife);
  f.add("KnockBack", KnockBack);
  f.add("KnockBackTaille", KnockBackTaille);
  describeAudio(f);
  describeManagers(f);
}

void Knife::weaponSetUp() {
  ImageIsReady = object().get<Sprite>();
  if (RadialForceField* field = KnockBack.get()) field->setMagnitude(kKnockBackStrength);
  if (CircleCollider* area = KnockBackTaille.get()) area->setRadius(kKnockBackRadius);
  // The thrown knife waits under the knife (so it goes with a knife
  // nobody chose) and flies in the world.
  if (GameObject* thrown = SliceKnife.get())
    if (GameObject* holder = thrown->parent(); holder && holder->parent()) {
      // Keeping the world placement stops the holder from jumping when it loses its parent.
      holder->setParent(nullptr, /*keepWorld=*/true);
      holder->setActive(true);
    }
  match_end::listen(*this);
}

// Undoes the listen call made in weaponSetUp.
void Knife::onDestroy() { match_end::drop<Knife>(componentId()); }

void Knife::onHide() { restoreFighter(); }

void Knife::restoreFighter() {
  if (GameObject* thrown = SliceKnife.get(); thrown && thrown->activeSelf())
    thrown->setActive(false);
}

void Knife::paintCue(Color c) {
  if (Sprite* s = ImageIsReady.get()) s->color = c;
}

void Knife::throwKnife() {
  playPowerSound();
  // A knife still in flight is not launched again, yet the throw still counts toward the burst and
  // starts its cooldown.
  if (GameObject* thrown = SliceKnife.get(); thrown && !thrown->activeSelf()) {
    thrown->setPosition(object().position().xy());
    thrown->setRotation(object().rotation());
    thrown->setActive(true);
    if (Rigidbody* body = thrown->get<Rigidbody>()) body->addImpulse(Power * kThrow);
  }
  // Cleared so that one chosen direction gives one throw.
  directionChosen = false;
  Cooldown = kBetweenThrows;
  countUp(numberOfUlt);
  if (LineRenderer* trail = TraceKnife.get()) {
    trail->object().setActive(true);
    if (trail->pointCount() != 2) trail->setPointCount(2);
    const Vec2 at = object().position().xy();
    // Both ends start at the hand; fadeTrail then moves only point 1, which stretches the trail as
    // the hand moves on.
    trail->setPoint(0, at);
    trail->setPoint(1, at);
    trail->startWidth = 1.0f;
    trail->endWidth = 1.0f;
  }
  timeSlach = kSlashFollows;
  if (numberOfUlt == kThrowsPerBurst) {
    paintCue({1, 1, 1, 1});
    // The last throw of a burst replaces the short pause set above with the long one.
    Cooldown = kAfterBurst;
    numberOfUlt = 0;
  }
}

void Knife::fadeTrail() {
  LineRenderer* trail = TraceKnife.get();
  if (!trail) return;
  if (timeSlach > 0) {
    --timeSlach;
    trail->setPoint(1, object().position().xy());
  }
  if (trail->endWidth > 0.0f) {
    trail->endWidth -= kEndFade;
    trail->startWidth -= kStartFade;
    if (trail->startWidth < kTrailGoneBelow) trail->object().setActive(false);
  }
}

void Knife::onFixedStep() {
  // No handling push: the hand carries the knife.
  countUp(timeFirsAtt);
  countDown(Cooldown);
  aimAndRemember();
  chargeRule();
  if (directionChosen) throwKnife();
  fadeTrail();
  // Comes after the throw, which sets Cooldown, so the ready colour does not cover the white of a
  // finished burst.
  if (Cooldown <= 0) paintCue(readyColor());
}

}  // namespace fm
