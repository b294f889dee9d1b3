/*
 * Runs the shield's two powers as phases of one countdown. Each fixed step lets SlingWeapon do its
 * part first, then reads Cooldown to decide whether a bulwark rushes, shrinks back or lets the
 * fighter go. nextPower picks the branch both in firePower and in the step, so it must not change
 * until the count is at 0 and a new power is drawn. enlarged_ and lockedFighter_ record what the
 * bulwark has changed, which lets endBulwark undo it at whatever point it is called.
 */
#include "weapons/melee/bouclier.h"

#include "fighter/player_direction.h"
#include "platform/fields.h"
#include "platform/services.h"
#include "weapons/melee/melee_parts.h"

namespace fm {

void Bouclier::describe(Fields& f) {
  describeFrame(f, {FrameField::SkinChoose, FrameField::leftJoystick, FrameField::rightJoystick});
  f.add("Bras", Bras);
  f.add("avantBras", avantBras);
  f.add("Corps", Corps);
  f.add("speed", speed);
  describeFrame(f, {FrameField::rb});
  describeSlingAim(f);
  describeSlingState(f);
  f.add("YOYO", YOYO);
  f.add("IsBlue", isBlue);
  describeFrame(f, {FrameField::DirPlayer});
  f.add("speedYoyoPower", speedYoyoPower);
  f.add("distance", distance);
  f.add("ImageIsReady", ImageIsReady);
  describeFrame(f, {FrameField::JoystickOnZero});
  describeAudio(f);
  // This is the wave's sound; `Shockwave` below is the wave object. The two keys differ only in
  // the case of one letter.
  f.add("ShockWave", ShockWave);
  describeManagers(f);
  f.add("realVelocity", realVelocity);
  f.add("Power", nextPower);
  f.add("Shockwave", Shockwave);
  describeFrame(f, {FrameField::maniment});
}

Color Bouclier::cueColor() const {
  if (nextPower == kShockWave) return kWaveCue;
  return readyColor();
}

// Only the fired grey is painted as given; another colour is replaced by the one that stands for
// the drawn power.
void Bouclier::paintCue(Color c) {
  if (Sprite* s = ImageIsReady.get()) s->color = c == kFiredColor ? c : cueColor();
}

void Bouclier::drawPower() {
  nextPower = world().services().random.range(0, 1);
  paintCue(cueColor());
}

void Bouclier::weaponSetUp() {
  // Saved before a bulwark can overwrite it with kBulwarkDrag; the shrink and endBulwark put this
  // value back.
  if (Rigidbody* body = rb.get()) ownDrag_ = body->drag();
  melee_parts::releaseToRoot(Shockwave);
  melee_parts::onMatchEnd(*this, [](Component& c) { static_cast<Bouclier&>(c).endBulwark(); });
  drawPower();
}

void Bouclier::onDestroy() { melee_parts::forgetMatchEnd(*this); }

void Bouclier::lockRotations() {
  if (Rigidbody* body = rb.get()) body->setFreezeRotation(true);
  for (const ObjectRef& part : {Bras, avantBras, Corps})
    if (GameObject* o = part.get())
      if (Rigidbody* body = o->get<Rigidbody>()) body->setFreezeRotation(true);
  lockedFighter_ = true;
}

// Only the locks the bulwark set come off the fighter: the match's own
// freezes (the start countdown holds the chest) are not the shield's.
void Bouclier::freeRotations() {
  if (Rigidbody* body = rb.get()) body->setConstraints(constraint::kNone);
  if (!lockedFighter_) return;
  for (const ObjectRef& part : {Bras, avantBras, Corps})
    if (GameObject* o = part.get())
      if (Rigidbody* body = o->get<Rigidbody>()) body->setFreezeRotation(false);
  lockedFighter_ = false;
}

void Bouclier::onFixedStep() {
  if (GameObject* arm = Bras.get())
    distance = fm::distance(arm->position().xy(), object().position().xy());
  SlingWeapon::onFixedStep();  // counters, push, aim, readiness, firing

  if (nextPower == kBulwark) {
    if (Cooldown == kShrinkAt && enlarged_) {
      if (Rigidbody* body = rb.get()) body->setDrag(ownDrag_);
      object().setLocalScale(object().localScale() * (1.0f / kGrowth));
      enlarged_ = false;
    }
    // Comes before the rush test, so a step with Cooldown at 151 or more still ends locked even
    // when yoyoPower is spent.
    if (yoyoPower <= 0) freeRotations();
    if (Cooldown >= kRushFrom) {
      lockRotations();
      // The rush sets a position instead of adding speed, which a drag of 10000 would swallow.
      if (Rigidbody* body = rb.get())
        body->movePosition(body->position() + Power * kRushSpeed * stepLength());
    }
  }
  // Last, so that the phases above still act on the power that was fired.
  if (Cooldown == 0) drawPower();
}

void Bouclier::firePower() {
  if (nextPower == kShockWave) {
    if (GameObject* wave = Shockwave.get()) {
      wave->setActive(false);
      wave->setPosition(object().position().xy());
      // The wave travels along its own +y and the shield faces along +x: with the shield at 0
      // degrees, a turn of -90 makes the wave's +y point along the world's +x.
      wave->setRotation(object().rotation() + kWaveTurn);
      wave->setActive(true);
      if (Rigidbody* body = wave->get<Rigidbody>()) {
        // Speed left from the last launch would otherwise add to the impulse.
        body->setVelocity({});
        body->addImpulse({0.0f, kWaveImpulse}, /*bodyAxes=*/true);
      }
    }
    if (AudioSource* s = source.get()) s->playOneShot(ShockWave);
  } else {
    playPowerSound();
    yoyoPower = kPowerCount;
    // Growing twice would give 1.7 * 1.7 = 2.89 times the size, and a single shrink would not undo
    // it.
    if (!enlarged_) {
      object().setLocalScale(object().localScale() * kGrowth);
      enlarged_ = true;
    }
    if (Rigidbody* body = rb.get()) body->setDrag(kBulwarkDrag);
  }
}

// Can be called with no bulwark running, since the size and the fighter's locks are undone only if
// their flags are set. A Cooldown of 180 drops to 150, just under kRushFrom, so a shield shown
// again does not take up its rush where it left off.
void Bouclier::endBulwark() {
  freeRotations();
  if (enlarged_) {
    object().setLocalScale(object().localScale() * (1.0f / kGrowth));
    enlarged_ = false;
  }
  if (Rigidbody* body = rb.get()) body->setDrag(ownDrag_);
  // The rush is over: the count goes on as after it.
  if (nextPower == kBulwark && Cooldown >= kRushFrom) Cooldown = kRushFrom - 1;
  yoyoPower = 0;
}

void Bouclier::onHide() { endBulwark(); }

}  // namespace fm
