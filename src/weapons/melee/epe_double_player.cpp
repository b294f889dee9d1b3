/*
 * Steers the two-stick sword by its own player's stick and decides how hard it pushes what it
 * touches. GaugeWeapon runs the gauge and the dash and takes its aim from restAim; after that step
 * the sword is moved here, unless it is stunned or still early in a dash. Contacts feed back into
 * this through choctime, which a clash with another weapon sets and onFixedStep counts down. The
 * spark object is shared by all contacts, and whether it is showing also weakens hits on limbs and
 * head.
 */
#include "weapons/melee/epe_double_player.h"

#include <algorithm>
#include <cmath>

#include "platform/fields.h"

namespace fm {

void EpeDoublePlayer::describe(Fields& f) {
  describeFrame(f, {FrameField::direction});
  f.add("Powerhit", Powerhit);
  describeFrame(f, {FrameField::PowerhitReady, FrameField::directionChosen});
  f.add("speed", speed);
  f.add("speed2", speed2);
  f.add("chargePower", chargePower);
  f.add("rb", rbSword);
  f.add("rbautre", rbautre);
  f.add("chocpower", chocpower);
  f.add("choctime", choctime);
  f.add("Propulsion", Propulsion);
  f.add("PropulsionPower", PropulsionPower);
  f.add("active", active);
  f.add("RecupHit", RecupHit);
  describeFrame(f, {FrameField::timeFirsAtt});
  f.add("randomAttackAi", randomAttackAi);
  f.add("SwordCharge", SwordCharge);
  f.add("collision", collision);
  f.add("Gaz", Gaz);
  f.add("Base", Base);
  f.add("zeroAtteintGaz", zeroAtteintGaz);
  f.add("playerPress", playerPress);
  describeFrame(f, {FrameField::PlayerOneOrTwo});
  f.add("SoundSource", SoundSource);
  describeFrame(f, {FrameField::leftJoystick, FrameField::rightJoystick});
}

// `active` has to be set before this runs: a sword that is off here gets no refill timer and does
// not note its line's colour in Base. The test inside the timer pauses the refill while the sword
// is off.
void EpeDoublePlayer::onCreate() {
  if (!active) return;
  repeat(kRefillFirst, kRefillEvery, [this] {
    if (active) recupstate();
  });
  if (LineRenderer* line = SwordCharge.get()) Base = line->startColor;
}

Vec2 EpeDoublePlayer::restAim() {
  // Its own stick only: no one-player or computer source, and letting the
  // stick return to the centre is enough to fire.
  JoystickOnZero = false;
  // A missing stick gives a zero aim, the same as a centred one.
  Joystick* stick = PlayerOneOrTwo ? rightJoystick.get() : leftJoystick.get();
  if (!stick) return {};
  stick->update();
  return stick->input();
}

void EpeDoublePlayer::onFixedStep() {
  if (!active) return;
  GaugeWeapon::onFixedStep();
  // Steering. Firing only happens on a step whose aim is zero, so steering
  // after it moves the sword exactly as steering before it would.
  if (choctime > 0) {
    // The step that brings the count to 0 does not steer either, so a choctime of 2 costs two
    // steps.
    --choctime;
  } else if (RecupHit <= kSteerFrom) {
    if (Rigidbody* body = rbSword.get())
      body->movePosition(body->position() + direction * speed * stepLength());
  }
}

// While one spark is showing, further requests are dropped, so of several contact points only the
// first gets it.
void EpeDoublePlayer::spark(Vec2 at) {
  GameObject* s = collision.get();
  if (!s || s->activeSelf()) return;
  s->setActive(false);
  s->setActive(true);
  s->setPosition(Vec3(at, 0.0f));
}

void EpeDoublePlayer::onContactBegin(const Contact& c) {
  const float v = c.relativeVelocity.length();
  const std::string& tag = c.otherTag();
  Rigidbody* other = c.otherBody;
  rbautre = other;
  const Vec2 at = object().position().xy();
  if (tag == "arme") {
    // A clash at speed 12 stuns for 12 / 1.5 = 8 steps.
    choctime = std::min(static_cast<int>(std::lround(v / 1.5f)), kMaxStun);
    for (Vec2 p : c.points) {
      if (v > 15.0f) spark(p);
      // Normalised, so the push is the same wherever the blade is touched; in the branches below
      // it grows with the distance from the sword's origin.
      if (other) other->addForce((p - at).normalized() * (v + chocpower));
    }
  } else if (tag == "pointfaible") {
    const float k = v / 7.0f;
    for (Vec2 p : c.points) {
      // k above 5 means a speed above 35.
      if (k > 5.0f) spark(p);
      if (other) other->addForce((p - at) * k * chocpower);
    }
  } else if (tag == "membre" || tag == "tete") {
    // At speed 30 a limb gives 7.5 and a head 9.5. If the spark was hidden, the first point gets
    // the full value and shows it, and the next points of the same contact are halved, to 3.75 for
    // the limb.
    const float base = tag == "membre" ? v / 15.0f + 5.5f : v / 10.0f + 6.5f;
    for (Vec2 p : c.points) {
      float k = base;
      GameObject* s = collision.get();
      if (s && s->activeSelf())
        k *= 0.5f;
      else
        spark(p);
      if (other) other->addForce((p - at) * k * chocpower);
    }
  }
}

}  // namespace fm
