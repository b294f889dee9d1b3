/*
 * Carries out the spear's thrusting power by moving the hand hinge's anchor along the shaft.
 * Firing locks the body's rotation, and powerStep then works from Cooldown: strokes above 130, one
 * clean-up step at exactly 130. Hiding the spear before that does the same clean-up, so the lock
 * does not outlast the flurry.
 */
#include "weapons/melee/lance.h"

#include "fighter/player_direction.h"
#include "platform/fields.h"

namespace fm {

void Lance::describe(Fields& f) {
  describeFrame(f, {FrameField::SkinChoose, FrameField::leftJoystick, FrameField::rightJoystick});
  f.add("speed", speed);
  describeFrame(f, {FrameField::rb});
  f.add("JointManche", JointManche);
  describeSlingAim(f);
  describeSlingState(f);
  f.add("YOYO", YOYO);
  f.add("IsBlue", isBlue);
  describeFrame(f, {FrameField::DirPlayer});
  f.add("speedYoyoPower", speedYoyoPower);
  f.add("NewAnchorSpeed", NewAnchorSpeed);
  f.add("AvantArriere", AvantArriere);
  f.add("ImageIsReady", ImageIsReady);
  describeFrame(f, {FrameField::JoystickOnZero});
  describeAudio(f);
  describeManagers(f);
  f.add("realVelocity", realVelocity);
  f.add("avant", avant);
}

float Lance::anchorY() const {
  HingeJoint* j = JointManche.get();
  return j ? j->anchor().y : 0.0f;
}

void Lance::setAnchorY(float y) {
  if (HingeJoint* j = JointManche.get()) j->setAnchor({0.0f, y});
}

void Lance::firePower() {
  yoyoPower = kPowerCount;
  if (Rigidbody* body = rb.get()) body->setConstraints(constraint::kFreezeRotation);
}

// At a stroke speed of 0.3 the anchor goes from -0.1 through 0.2 and 0.5 to 0.8, past 0.65, and
// turns. It comes back by 0.2 a step (0.3 / 1.5) through 0.6, 0.4, 0.2 and 0 to -0.2, then turns
// again. The ends are tested after the move, so the anchor overshoots them.
void Lance::powerStep() {
  if (Cooldown > kFlurryUntil) {
    float y = anchorY();
    if (AvantArriere) {
      y -= NewAnchorSpeed / kBackSlowdown;
      avant = false;
    } else {
      y += NewAnchorSpeed;
      if (Rigidbody* body = rb.get()) body->addForce(Power * kThrustFactor * speed * stepLength());
      // avant lets the sound play once per forward stroke; the back stroke clears it.
      if (!avant) {
        playPowerSound();
        avant = true;
      }
    }
    setAnchorY(y);
    if (y > kForwardEnd) AvantArriere = true;
    if (y < kBackEnd) AvantArriere = false;
  }
  if (Cooldown == kFlurryUntil) {
    setAnchorY(kBackEnd);
    if (Rigidbody* body = rb.get()) body->setConstraints(constraint::kNone);
  }
}

void Lance::paintCue(Color c) {
  if (Sprite* s = ImageIsReady.get()) s->color = c;
}

// A spear put away mid-flurry comes back whole: held at the grip, free
// to turn.
void Lance::onHide() {
  if (Cooldown > kFlurryUntil) {
    setAnchorY(kBackEnd);
    if (Rigidbody* body = rb.get()) body->setConstraints(constraint::kNone);
  }
}

}  // namespace fm
