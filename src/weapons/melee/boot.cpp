/*
 * Runs the boots: worn, they change the speed of both legs, and their power is a kick that makes
 * the next contact explode. `firePower` pushes the body and sets `GoOn`; a contact of this boot,
 * or of the other one through `BootRelay`, ends in `touched`, which spends `GoOn` and sets off the
 * blast and the knock-back field. The kick also ends when the cooldown is over or the boots are
 * hidden.
 */
#include "weapons/melee/boot.h"

#include "fighter/player_direction.h"
#include "platform/counters.h"
#include "platform/fields.h"
#include "weapons/explosion.h"
#include "weapons/melee/melee_parts.h"

namespace fm {

void Boot::describe(Fields& f) {
  describeFrame(f, {FrameField::SkinChoose, FrameField::leftJoystick, FrameField::rightJoystick});
  f.add("speed", speed);
  describeFrame(f, {FrameField::rb});
  describeSlingAim(f);
  describeFrame(f, {FrameField::PlayerOneOrTwo, FrameField::timeFirsAtt, FrameField::PowerhitReady,
                    FrameField::directionChosen});
  f.add("vite", vite);
  f.add("vite2", vite2);
  f.add("yoyoPower", yoyoPower);
  describeFrame(f, {FrameField::Cooldown});
  f.add("YOYO", YOYO);
  f.add("TrailYOYO", TrailYOYO);
  f.add("ExplosionYoyo", ExplosionYoyo);
  f.add("IsBlue", isBlue);
  f.add("GoOn", GoOn);
  describeFrame(f, {FrameField::DirPlayer});
  f.add("ImageIsReady", ImageIsReady);
  describeFrame(f, {FrameField::JoystickOnZero});
  f.add("KnockBack", KnockBack);
  f.add("KnockBackTaille", KnockBackTaille);
  describeAudio(f);
  f.add("PowerAbilityExplosion", PowerAbilityExplosion);
  describeManagers(f);
}

void Boot::wearOn(bool on) {
  Jambe* legs[2] = {vite.get(), vite2.get()};
  // `weaponSetUp` and `onShow` both put the boots on. Without this test the second call would save
  // `kLegSpeed` as the leg's own speed, and taking the boots off would not restore it.
  if (on == worn_) return;
  for (int i = 0; i < 2; ++i) {
    if (!legs[i]) continue;
    if (on) {
      ownLegSpeed_[i] = legs[i]->revSpeed;
      legs[i]->revSpeed = kLegSpeed;
    } else {
      legs[i]->revSpeed = ownLegSpeed_[i];
    }
  }
  worn_ = on;
}

void Boot::weaponSetUp() {
  wearOn(true);
  if (RadialForceField* field = KnockBack.get()) field->setMagnitude(kKnockBackStrength);
  if (CircleCollider* area = KnockBackTaille.get()) area->setRadius(kKnockBackRadius);
  melee_parts::releaseToRoot(ExplosionYoyo);
  if (RadialForceField* field = KnockBack.get()) melee_parts::releaseToRoot(&field->object());
}

void Boot::onShow() { wearOn(true); }

void Boot::onHide() {
  wearOn(false);
  // A kick must not stay live through hiding and explode at a contact after the boots are shown
  // again.
  GoOn = false;
}

void Boot::paintTrails(Color c) {
  // Fetched again at each painting, so the trail follows whatever object `YOYO` refers to.
  if (GameObject* y = YOYO.get()) TrailYOYO = y->get<ParticleEmitter>();
  if (ParticleEmitter* p = TrailYOYO.get()) p->startColor = c;
  if (ParticleEmitter* p = otherTrail.get()) p->startColor = c;
}

void Boot::onFixedStep() {
  countDown(yoyoPower);
  countStep();
  aimAndRemember();
  // Read before `chargeRule`, so the test below uses the readiness this step began with.
  const bool armed = PowerhitReady;
  chargeRule();
  // The readiness rule decided to fire: a kick left live from before ends.
  if (armed && directionChosen) GoOn = false;
  fireIfChosen();
  if (Cooldown <= 0) {
    paintTrails(readyColor());
    GoOn = false;
  }
}

void Boot::firePower() {
  yoyoPower = kPowerCount;
  if (Rigidbody* body = rb.get()) body->addImpulse({0.0f, kKickImpulse});
  paintTrails({1, 1, 1, 1});
  GoOn = true;
}

void Boot::touched(Vec2 at, float rotation) {
  if (!GoOn) return;
  // Spent at the first contact, so two boots landing together give one blast. It is spent even if
  // the blast is missing or still shown, and that kick then has no explosion.
  GoOn = false;
  GameObject* blast = ExplosionYoyo.get();
  if (!blast || blast->activeSelf()) return;
  if (AudioSource* s = source.get()) s->playOneShot(PowerAbilityExplosion);
  weapon_effects::setOff(*blast, at, rotation);
  if (RadialForceField* field = KnockBack.get()) {
    GameObject& push = field->object();
    // The field may still be shown from an earlier kick; hiding it first makes the last line a
    // real showing, at the new place.
    push.setActive(false);
    push.setPosition(at);
    push.setActive(true);
  }
}

void Boot::onContactBegin(const Contact&) {
  touched(object().position().xy(), object().rotation());
}

void BootRelay::describe(Fields& f) { f.add("boots", boots); }

void BootRelay::onContactBegin(const Contact&) {
  // Passes this object's own position, so the blast appears at the boot that made contact, while
  // `GoOn` stays shared by both.
  if (Boot* b = boots.get()) b->touched(object().position().xy(), object().rotation());
}

}  // namespace fm
