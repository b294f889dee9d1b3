/*
 * Runs a hand weapon whose next power is drawn in advance and announced by the indicator's colour.
 * firePower starts the drawn power and at once draws the following one, so powerStep cannot look
 * at StatePower to know what is running: it relies on the flametrow and Flight flags instead. The
 * running power is timed by Cooldown, whose exact values trigger puffs, unlocking and shutdown.
 * onHide clears the same flags and effects when the hand is put away midway.
 */
#include "weapons/melee/iron_hand.h"

#include "fighter/player_direction.h"
#include "platform/fields.h"
#include "platform/physics.h"
#include "platform/render.h"
#include "platform/services.h"
#include "weapons/melee/power_kit.h"

namespace fm {

void IronHand::describe(Fields& f) {
  describeFrame(f, {FrameField::SkinChoose});
  f.add("Laser", Laser);
  f.add("Flamme", Flamme);
  f.add("FlammeEffect", FlammeEffect);
  f.add("Propulsion", Propulsion);
  f.add("StatePower", StatePower);
  describeFrame(f, {FrameField::leftJoystick, FrameField::rightJoystick});
  f.add("speed", speed);
  describeFrame(
      f, {FrameField::direction, FrameField::Power, FrameField::timeFirsAtt, FrameField::Cooldown,
          FrameField::rb, FrameField::PlayerOneOrTwo, FrameField::PowerhitReady,
          FrameField::directionChosen, FrameField::maniment, FrameField::DirPlayer});
  f.add("DirIronHand", DirIronHand);
  describeFrame(f, {FrameField::JoystickOnZero, FrameField::source});
  f.add("PowerAbilityFly", PowerAbilityFly);
  f.add("PowerAbilityFire", PowerAbilityFire);
  f.add("PowerAbilityLaser", PowerAbilityLaser);
  describeManagers(f);
  f.add("Indic", Indic);
  f.add("flametrow", flametrow);
  f.add("Flight", Flight);
  f.add("Corps", Corps);
  f.add("FlightDir", FlightDir);
}

void IronHand::weaponSetUp() {
  // The value indexes kColors, which has three entries, so a draw must stay within 0 to 2.
  StatePower = world().services().random.range(0, 2);
  if (Sprite* s = Indic.get()) s->color = kColors[StatePower].withAlpha(1.0f);
}

void IronHand::paintCue(Color c) {
  Sprite* s = Indic.get();
  if (!s) return;
  // Chargeable: the next power's colour; after firing: half-transparent white.
  s->color = c == afterFiringColor() ? c : kColors[StatePower];
}

void IronHand::play(Clip c) {
  if (AudioSource* s = source.get()) s->playOneShot(c);
}

// Puts an effect at the hand and returns it, or null if the reference is empty. Restart hides it
// first, so that showing it is a fresh activation even when it is still out from the last use. The
// -90 degree turn lays the effect's own up along the hand's own x.
GameObject* IronHand::placeOnHand(const ObjectRef& effect, bool restart) {
  GameObject* o = effect.get();
  if (!o) return nullptr;
  if (restart) o->setActive(false);
  o->setPosition(object().position().xy());
  o->setRotation(object().rotation() + kTurn);
  o->setActive(true);
  return o;
}

void IronHand::firePower() {
  switch (StatePower) {
    case kFlameThrower:
      placeOnHand(Flamme, true);
      flametrow = true;
      play(PowerAbilityFire);
      // The hand is held at its firing angle until powerStep releases it at kUnlockAt.
      if (Rigidbody* body = rb.get()) body->setConstraints(constraint::kFreezeRotation);
      break;
    case kFlight:
      if (PlayerDirection* pd = DirIronHand.get()) FlightDir = -pd->direction;
      placeOnHand(Propulsion, true);
      Flight = true;
      // Flight runs on a shorter count: with 100 at the start and kFlightEnd at 20, the lift
      // covers about 80 steps.
      Cooldown = kFlightCooldown;
      play(PowerAbilityFly);
      break;
    case kLaser:
      if (GameObject* laser = placeOnHand(Laser, true)) {
        // The laser is long along its own x, like the hand, so the quarter turn from placeOnHand
        // is undone here.
        laser->setRotation(object().rotation());
        if (Rigidbody* body = laser->get<Rigidbody>()) body->addImpulse(Power * kLaserImpulse);
      }
      play(PowerAbilityLaser);
      break;
    default:
      break;
  }
  StatePower = world().services().random.range(0, 2);
}

void IronHand::powerStep() {
  // Puffs leave at multiples of 15 down to 30: from 140 that is 135, 120, 105 and so on. The one
  // placed at 30 is hidden again within the same step, so the last one seen leaves at 45.
  if (Cooldown >= kFlameEnd && Cooldown % kPuffEvery == 0) {
    if (flametrow)
      if (GameObject* puff = placeOnHand(FlammeEffect, true))
        if (Rigidbody* body = puff->get<Rigidbody>()) body->addImpulse({0.0f, kPuffImpulse}, true);
    if (Cooldown == kFlameEnd) {
      flametrow = false;
      if (GameObject* puff = FlammeEffect.get()) puff->setActive(false);
    }
  }
  if (flametrow && Cooldown == kUnlockAt)
    if (Rigidbody* body = rb.get()) body->setFreezeRotation(false);
  if (Flight) {
    if (Cooldown > kFlightEnd) {
      // kLift is negative, so the body is pushed against the aim: aiming straight down (y = -1)
      // gives +405, upward.
      if (Rigidbody* body = Corps.get()) body->addForce({0.0f, kLift * Power.y});
    } else if (Cooldown == kFlightEnd) {
      if (GameObject* jet = Propulsion.get()) jet->setActive(false);
      Flight = false;
    }
  }
}

void IronHand::onHide() {
  if (Rigidbody* body = rb.get()) body->setFreezeRotation(false);
  // With the flags cleared, a Cooldown still running cannot restart the puffs or the lift once the
  // hand is shown again.
  flametrow = false;
  Flight = false;
  for (const ObjectRef& effect : {Flamme, FlammeEffect, Propulsion, Laser})
    if (GameObject* o = effect.get()) o->setActive(false);
}

}  // namespace fm
