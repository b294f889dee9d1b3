/*
 * Runs a weapon that throws bombs, the bombs it throws, and a bomb on a countdown. The weapon's
 * fixed step reads the aim, keeps the last one that wasn't zero in Power, and on directionChosen
 * starts the recharge and takes a bomb from the pool. BombExplosion only speeds up the
 * DestroyInTime on its own object; blast and sound come from onHide, so hiding the bomb is what
 * sets it off. TimeBomb needs neither: a repeating call counts down and shows the blast itself.
 */
#include "weapons/ranged/bomb.h"

#include <string>

#include "fighter/destroy_in_time.h"
#include "fighter/player_direction.h"
#include "platform/counters.h"
#include "platform/fields.h"
#include "platform/services.h"
#include "weapons/explosion.h"

namespace fm {

namespace {

constexpr int kGroundLayer = 10;

AudioSource* soundEffect(World& w) {
  GameObject* o = w.find("SoundEffect");
  return o ? o->get<AudioSource>() : nullptr;
}

}  // namespace

// ------------------------------------------------------------------ bomb

void bomb::describe(Fields& f) {
  describeFrame(f, {FrameField::SkinChoose, FrameField::PlayerOneOrTwo, FrameField::leftJoystick,
                    FrameField::rightJoystick, FrameField::direction, FrameField::Power,
                    FrameField::timeFirsAtt, FrameField::PowerhitReady, FrameField::directionChosen,
                    FrameField::Cooldown, FrameField::rb, FrameField::maniment,
                    FrameField::DirPlayer, FrameField::JoystickOnZero});
  describeAudio(f);
  describeFrame(f, {FrameField::gManag, FrameField::Manager});
  f.add("SuperBullet", SuperBullet);
  f.add("Speed", Speed);
  f.add("speed", speed);
  f.add("gunsprite", gunsprite);
}

void bomb::weaponSetUp() {
  gunsprite = object().get<Sprite>();
  paintCue(Cooldown > 0 ? Color(1, 1, 1, 1) : readyCue());
}

void bomb::paintCue(Color c) {
  if (Sprite* s = gunsprite.get()) s->color = c;
}

void bomb::onFixedStep() {
  countDown(Cooldown);
  countUp(timeFirsAtt);
  Rigidbody* body = rb.get();
  const float dt = stepLength();
  if (body) {
    if (Cooldown >= kDriftFrom)
      body->movePosition(body->position() + Power * speed * dt);
    else
      body->setConstraints(constraint::kNone);
  }
  direction = readAim().normalized();
  handlingPush(body, direction, maniment);
  // A released stick gives a zero aim and leaves Power alone, so a throw still has a direction.
  if (direction.length() != 0.0f) Power = direction;
  if (Cooldown > 0) {
    paintCue({1, 1, 1, 1});
  } else {
    paintCue(readyCue());
    readinessRule();
  }
  if (directionChosen) {
    // Recharge and request are settled before throwBomb, which may return early; a request left
    // set would throw again on the next step.
    Cooldown = kCooldown;
    directionChosen = false;
    playPowerSound();
    throwBomb();
  }
}

void bomb::throwBomb() {
  // Every bomb in flight: the throw is spent all the same.
  GameObject* b = weapon_effects::firstFree(SuperBullet);
  if (!b) return;
  // Placed while still hidden, so the bomb doesn't show up for a moment where its last flight
  // ended.
  b->setPosition(object().position().xy());
  b->setRotation(object().rotation());
  b->setActive(true);
  if (Rigidbody* flying = b->get<Rigidbody>()) {
    // A bomb from the pool may still carry the motion of its last flight. With Power of length 1
    // and Speed 4 the push is 4 and the torque 8.
    flying->setVelocity({});
    flying->setAngularVelocity(0.0f);
    flying->addImpulse(Power * Speed);
    flying->addTorque(Speed * 2.0f);
  }
  if (Rigidbody* body = rb.get())
    body->movePosition(body->position() + Power * speed * 0.5f * stepLength());
}

// --------------------------------------------------------- BombExplosion

void BombExplosion::describe(Fields& f) {
  f.add("Explosion", Explosion);
  f.add("source", source);
  f.add("PowerAbilityEXPLOSE", PowerAbilityEXPLOSE);
  f.add("gManag", gManag);
  f.add("Manager", Manager);
}

void BombExplosion::onCreate() {
  World& w = world();
  if (!source) source = soundEffect(w);
  Manager = w.find("GameManager");
  gManag = GameManager::find(w);
  fuse_ = object().get<DestroyInTime>();
}

void BombExplosion::onContactBegin(const Contact& c) {
  // The floor keeps the fuse; anything else shortens what is left of it.
  if (c.otherLayer() == kGroundLayer && c.otherTag() == "sol") return;
  // Works on the time burnt, not the time left: with a lifetime of 75, a hit at 20 moves it to 60
  // and leaves 15 steps instead of 55. A hit at 0 changes nothing.
  if (DestroyInTime* fuse = fuse_.get()) fuse->time *= kFuseShortening;
}

void BombExplosion::onHide() {
  // A bomb removed with its scene part goes without a blast.
  if (object().pendingDestroy()) return;
  if (AudioSource* s = source.get()) s->playOneShot(PowerAbilityEXPLOSE);
  GameObject* blast = Explosion.get();
  if (blast && !blast->pendingDestroy()) weapon_effects::setOff(*blast, object().position().xy());
}

// -------------------------------------------------------------- TimeBomb

void TimeBomb::describe(Fields& f) {
  f.add("Explosion", Explosion);
  f.add("TimeBombe", TimeBombe);
  f.add("timeToActivate", timeToActivate);
  f.add("rb", rb);
  f.add("source", source);
  f.add("PowerAbility", PowerAbility);
}

void TimeBomb::onCreate() {
  World& w = world();
  timeToActivate = w.services().random.range(kShortest, kLongest);
  repeat(kFirstCall, kEvery, [this] { Bommbedelay(); });
  rb = object().get<Rigidbody>();
  source = soundEffect(w);
}

void TimeBomb::Bommbedelay() {
  TextLabel* label = TimeBombe ? TimeBombe->get<TextLabel>() : nullptr;
  if (timeToActivate != 0) {
    --timeToActivate;
    if (label) label->text = std::to_string(timeToActivate);
    return;
  }
  GameManager* live = GameManager::instance.get();
  // Only a live manager that reports the end holds back blast and sound; with no manager the bomb
  // still goes off.
  if (!(live && live->IsEnd)) {
    if (GameObject* blast = Explosion.get()) blast->setActive(true);
    if (AudioSource* s = source.get()) s->playOneShot(PowerAbility);
  }
  if (Rigidbody* body = rb.get()) body->setConstraints(constraint::kFreezeAll);
  if (label) label->text.clear();
  if (Sprite* s = object().get<Sprite>()) s->setDrawn(false);
  // The spent bomb is no invisible obstacle (nor the first thing its own
  // blast touches).
  if (Collider* c = object().get<Collider>()) c->setEnabled(false);
}

}  // namespace fm
