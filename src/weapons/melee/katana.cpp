/*
 * Runs the katana's fire power on top of the shared cooldown weapon. Each fixed step pushes the
 * blade, reads the aim, applies the charge rule, counts the fire down and only then fires if a
 * direction was chosen. Firing multiplies maniment and the countdown divides it back, so the two
 * must stay paired.
 */
#include "weapons/melee/katana.h"

#include "fighter/player_direction.h"
#include "platform/fields.h"
#include "platform/services.h"

namespace fm {

void katana::describe(Fields& f) {
  describeFrame(f, {FrameField::SkinChoose});
  f.add("Montagne", Montagne);
  f.add("StatePower", StatePower);
  describeFrame(f, {FrameField::leftJoystick, FrameField::rightJoystick});
  f.add("speed", speed);
  describeFrame(f, {FrameField::direction, FrameField::Power, FrameField::timeFirsAtt,
                    FrameField::Cooldown, FrameField::rb, FrameField::PlayerOneOrTwo,
                    FrameField::PowerhitReady, FrameField::directionChosen, FrameField::maniment,
                    FrameField::DirPlayer, FrameField::JoystickOnZero});
  f.add("fire", fire);
  f.add("symboleUlt", symboleUlt);
  f.add("isBlue", isBlue);
  f.add("FireCooldown", FireCooldown);
  f.add("KnockBack", KnockBack);
  f.add("KnockBackTaille", KnockBackTaille);
  describeAudio(f);
  describeManagers(f);
}

void katana::drawPower() { StatePower = world().services().random.range(0, 2); }

void katana::weaponSetUp() {
  drawPower();
  paintCue(isBlue ? kBlueStart : kRedStart);
}

void katana::paintCue(Color c) {
  if (Sprite* s = symboleUlt.get()) s->color = c;
}

void katana::onFixedStep() {
  countStep();
  handlingPush(pushBody(), direction, maniment);
  aimAndRemember();
  chargeRule();
  if (FireCooldown > 0) {
    --FireCooldown;
    // Lit at 150 and put out at 2, the fire gives 148 strengthened pushes.
    if (FireCooldown == kFireOutAt) {
      paintCue({1, 1, 1, 1});
      maniment /= kFireHandling;
      if (GameObject* f = fire.get()) f->setActive(false);
    }
  }
  fireIfChosen();
}

void katana::firePower() {
  if (GameObject* f = fire.get()) f->setActive(true);
  // From 1200 to 12000. The cooldown of 375 outlasts the fire, so the factor is not applied twice
  // over.
  maniment *= kFireHandling;
  FireCooldown = kFireSteps;
  drawPower();
}

}  // namespace fm
