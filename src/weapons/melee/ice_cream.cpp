/*
 * Throws a separate scoop from the cone when the power fires, and paints the cue that shows
 * readiness. The scoop is one reused object: set-up detaches it from the cone, firing repositions
 * and launches it, and hiding the weapon hides it too.
 */
#include "weapons/melee/ice_cream.h"

#include "fighter/player_direction.h"
#include "platform/fields.h"
#include "platform/services.h"
#include "weapons/melee/arm_weapon.h"
#include "weapons/melee/melee_parts.h"

namespace fm {

void IceCream::describe(Fields& f) {
  describeFrame(f, {FrameField::SkinChoose});
  f.add("Montagne", Montagne);
  f.add("StatePower", StatePower);
  describeFrame(f, {FrameField::leftJoystick, FrameField::rightJoystick});
  f.add("speed", speed);
  describeFrame(f, {FrameField::direction, FrameField::Power, FrameField::timeFirsAtt,
                    FrameField::Cooldown, FrameField::rb, FrameField::PlayerOneOrTwo,
                    FrameField::PowerhitReady, FrameField::directionChosen, FrameField::maniment,
                    FrameField::DirPlayer, FrameField::JoystickOnZero});
  f.add("symboleUlt", symboleUlt);
  f.add("isBlue", isBlue);
  describeAudio(f);
  describeManagers(f);
}

void IceCream::drawState() { StatePower = world().services().random.range(0, 2); }

void IceCream::weaponSetUp() {
  melee_parts::releaseToRoot(Montagne);
  drawState();
}

void IceCream::firePower() {
  if (GameObject* scoop = Montagne.get()) {
    // A scoop still flying is taken back and thrown anew.
    scoop->setActive(false);
    scoop->setPosition(object().position().xy());
    // The half turn makes the scoop's own -y the cone's +y, so the negative impulse below sends it
    // out of the mouth.
    scoop->setRotation(object().rotation() + 180.0f);
    scoop->setActive(true);
    if (Rigidbody* body = scoop->get<Rigidbody>()) {
      // Old velocity is cleared so that the impulse alone sets the speed: 30 on the rig's mass of
      // 1.2 gives 25 units per second.
      body->setVelocity({});
      body->addImpulse({0.0f, -kThrowImpulse}, /*bodyAxes=*/true);
    }
  }
  drawState();
}

// The red side's cone shows red, not the frame's yellow.
void IceCream::paintCue(Color c) {
  if (!isBlue && c == kRedReadyColor) c = kRedReady;
  if (Sprite* s = symboleUlt.get()) s->color = c;
}

void IceCream::onHide() {
  if (GameObject* scoop = Montagne.get()) scoop->setActive(false);
}

}  // namespace fm
