/*
 * Runs the pickaxe's cycle of drawing a power, firing it and recharging, along with the dynamite
 * and the piston it can release. drawPower picks StatePower and shows its logo, and firePower
 * later reads the same value to choose which pooled object to place and show. Showing that object
 * restarts its own step counter, after which the dynamite or the piston runs by itself and hides
 * itself when finished. The pooled objects are reused from one firing to the next.
 */
#include "weapons/melee/pioche.h"

#include <algorithm>

#include "fighter/player_direction.h"
#include "platform/counters.h"
#include "platform/fields.h"
#include "platform/services.h"
#include "weapons/explosion.h"

namespace fm {

namespace {
void show(const ObjectRef& o, bool on) {
  if (GameObject* g = o.get()) g->setActive(on);
}
}  // namespace

// ----------------------------------------------------------------- Pioche

void Pioche::describe(Fields& f) {
  describeFrame(f, {FrameField::SkinChoose});
  f.add("Tnt", Tnt);
  f.add("Rock", Rock);
  f.add("Piston", Piston);
  f.add("StatePower", StatePower);
  describeFrame(f, {FrameField::leftJoystick, FrameField::rightJoystick});
  f.add("speed", speed);
  describeFrame(f, {FrameField::direction, FrameField::Power, FrameField::timeFirsAtt,
                    FrameField::Cooldown, FrameField::rb, FrameField::PlayerOneOrTwo,
                    FrameField::PowerhitReady, FrameField::directionChosen, FrameField::maniment,
                    FrameField::DirPlayer, FrameField::JoystickOnZero});
  f.add("fire", fire);
  f.add("isBlue", isBlue);
  f.add("FireCooldown", FireCooldown);
  f.add("KnockBack", KnockBack);
  f.add("KnockBackTaille", KnockBackTaille);
  f.add("symboleUlt", symboleUlt);
  f.add("Logo", Logo);
  f.add("PistonLogo", PistonLogo);
  f.add("RockLogo", RockLogo);
  f.add("TntLogo", TntLogo);
  describeAudio(f);
  describeManagers(f);
}

// Gives null for a value outside the three powers, so callers must check before using the result.
ObjectRef* Pioche::logoOf(int power) {
  switch (power) {
    case kTnt:
      return &TntLogo;
    case kRock:
      return &RockLogo;
    case kPiston:
      return &PistonLogo;
    default:
      return nullptr;
  }
}

void Pioche::drawPower() {
  StatePower = world().services().random.range(kTnt, kPiston);
  show(Logo, true);
  if (ObjectRef* logo = logoOf(StatePower)) show(*logo, true);
}

void Pioche::weaponSetUp() { drawPower(); }

void Pioche::onFixedStep() {
  countStep();
  handlingPush(pushBody(), direction, pushStrength());
  aimAndRemember();
  if (Cooldown <= 0) {
    // The draw is tied to exactly 0, while the readiness rule and hiding the recharge sign also
    // apply below 0. Drawing at every value up to 0 could swap the power while it waits to be
    // used.
    if (Cooldown == 0) drawPower();
    readinessRule();
    if (Sprite* s = symboleUlt.get()) s->setEnabled(false);
  }
  fireIfChosen();
}

void Pioche::firePower() {
  show(Logo, false);
  const Vec2 at = object().position().xy();
  const float turn = object().rotation();
  switch (StatePower) {
    case kTnt:
      if (GameObject* tnt = Tnt.get()) {
        // Hiding first matters when the stick is still out from an earlier throw: showing it again
        // then counts as a new show, and its fuse restarts from 0. The impulse follows once it is
        // active; an aim of length 0.5 gives an impulse of 2.
        tnt->setActive(false);
        tnt->setPosition(at);
        tnt->setActive(true);
        if (Rigidbody* body = tnt->get<Rigidbody>()) body->addImpulse(Power * kThrow);
      }
      show(TntLogo, false);
      break;
    case kRock:
      if (GameObject* rock = Rock.get()) {
        rock->setActive(false);
        rock->setPosition(at);
        // The turn is needed only for the step along the pick's own -x, where its head lies. With
        // a turn of 180 the rock moves 2 units toward world +x; its rotation is then cleared so
        // that it starts upright.
        rock->setRotation(turn);
        rock->translate({-kTipReach, 0.0f}, /*selfAxes=*/true);
        rock->setRotation(0.0f);
        rock->setActive(true);
      }
      show(RockLogo, false);
      break;
    case kPiston:
      if (GameObject* piston = Piston.get()) {
        piston->setActive(false);
        piston->setPosition(at);
        piston->setRotation(turn);
        piston->translate({-kTipReach, 0.0f}, /*selfAxes=*/true);
        // The rod shoots along the piston's +x, but the tip lies along the pick's -x, so a half
        // turn makes the rod point away from the hand.
        piston->setRotation(turn + 180.0f);
        piston->setActive(true);
      }
      show(PistonLogo, false);
      break;
    default:
      break;
  }
  if (Sprite* s = symboleUlt.get()) s->setEnabled(true);
}

// --------------------------------------------------------------- Dynamite

void Dynamite::describe(Fields& f) {
  f.add("Blast", Blast);
  f.add("Fuse", Fuse);
  f.add("time", time);
}

void Dynamite::onFixedStep() {
  countUp(time);
  if (time >= Fuse) blowUp();
}

void Dynamite::onContactBegin(const Contact& c) {
  const int layer = c.otherLayer();
  constexpr int kBlueBody = 8;
  constexpr int kRedBody = 11;
  // Either fighter's body sets it off, the thrower's included; other layers leave the fuse
  // running.
  if (layer == kBlueBody || layer == kRedBody) blowUp();
}

void Dynamite::blowUp() {
  // A contact and the fuse can both ask for the blast; once the stick is hidden, further calls do
  // nothing.
  if (!object().activeSelf()) return;
  if (GameObject* blast = Blast.get()) weapon_effects::setOff(*blast, object().position().xy());
  object().setActive(false);
}

// ------------------------------------------------------------- PistonPush

void PistonPush::describe(Fields& f) {
  f.add("Rod", Rod);
  f.add("Reach", Reach);
  f.add("OutSteps", OutSteps);
  f.add("HoldSteps", HoldSteps);
  f.add("BackSteps", BackSteps);
  f.add("time", time);
}

float PistonPush::extension() const {
  if (time <= OutSteps) return static_cast<float>(time) / static_cast<float>(OutSteps);
  // In 64 bits: the step counts are fields and can hold any int.
  const long long back = static_cast<long long>(time) - OutSteps - HoldSteps;
  if (back <= 0) return 1.0f;
  return std::max(0.0f, 1.0f - static_cast<float>(back) / static_cast<float>(BackSteps));
}

void PistonPush::onShow() {
  time = 0;
  // A new firing can interrupt the last one with the rod still out, so it is put back at the
  // start.
  if (Rigidbody* rod = Rod.get()) rod->object().setLocalPosition({0.0f, 0.0f, 0.0f});
}

void PistonPush::onFixedStep() {
  countUp(time);
  if (Rigidbody* rod = Rod.get()) rod->movePosition(object().toWorld({Reach * extension(), 0.0f}));
  // The cast on the first term makes the whole sum 64-bit. By default the piston hides at step 33,
  // one step after the rod is fully in.
  if (time > static_cast<long long>(OutSteps) + HoldSteps + BackSteps) object().setActive(false);
}

}  // namespace fm
