/*
 * Moves a boomerang between held and flying, told apart only by whether the hinge BoomGrab is
 * enabled. Each fixed step measures Distance first, pulls toward the hand, then throws or catches,
 * caps the speed and runs two countdowns. Contacts in flight start those countdowns: TimeRepear
 * ends with the original layer coming back, timeRecoverBoomerang with a kick toward the hand.
 */
#include "weapons/ranged/boomerang.h"

#include <cmath>

#include "combat/collision_weapon.h"
#include "fighter/player_direction.h"
#include "platform/counters.h"
#include "platform/fields.h"
#include "platform/services.h"
#include "weapons/weapon_mount.h"

namespace fm {

namespace {
constexpr int kBlueBodyLayer = 8;
constexpr int kRedBodyLayer = 11;
}  // namespace

void Boomerang::describe(Fields& f) {
  describeFrame(f, {FrameField::SkinChoose, FrameField::PlayerOneOrTwo, FrameField::direction,
                    FrameField::leftJoystick, FrameField::rightJoystick,
                    FrameField::directionChosen, FrameField::timeFirsAtt, FrameField::PowerhitReady,
                    FrameField::DirPlayer, FrameField::JoystickOnZero});
  describeAudio(f);
  describeFrame(f, {FrameField::gManag, FrameField::Manager});
  f.add("bras", bras);
  f.add("power", power);
  f.add("rb", rb);
  f.add("speed", speed);
  f.add("retrunspeed", retrunspeed);
  f.add("Distance", Distance);
  f.add("BoomGrab", BoomGrab);
  f.add("BoomStat", BoomStat);
  f.add("timeToRetakeBoomerang", timeToRetakeBoomerang);
  f.add("Veloce", Veloce);
  f.add("AutreBoomerang", AutreBoomerang);
  f.add("TimeRepear", TimeRepear);
  f.add("InitialLayer", InitialLayer);
  f.add("explosion", explosion);
  f.add("timeRecoverBoomerang", timeRecoverBoomerang);
}

bool Boomerang::held() const {
  HingeJoint* grab = BoomGrab.get();
  return grab && grab->enabled();
}

void Boomerang::onCreate() {
  BoomStat = object().get<CollisionWeapon>();
  frameSetUp();
  // Read once and given back after a hit has changed the layer, so the object must already be on
  // its own layer here.
  InitialLayer = object().layer();
  if (HingeJoint* grab = BoomGrab.get()) grab->setEnabled(true);
  rb = object().get<Rigidbody>();
}

// Without a hand this is zero, which means no pull and a Distance of 0.
Vec2 Boomerang::toHand() const {
  const Vec2 hand = bras ? bras->position().xy() : object().position().xy();
  return hand - object().position().xy();
}

// The second arm is an object with a layer of its own; left out, it would go on hitting.
void Boomerang::setLayers(int layer) {
  object().setLayer(layer);
  if (GameObject* other = AutreBoomerang.get()) other->setLayer(layer);
}

void Boomerang::restartEffectAt(Vec2 p) {
  GameObject* e = explosion.get();
  if (!e) return;
  e->setActive(false);
  e->setActive(true);
  e->setPosition(Vec3(p, 0.0f));
}

void Boomerang::onFixedStep() {
  countUp(timeFirsAtt);
  Rigidbody* body = rb.get();
  const Vec2 home = toHand();
  Distance = home.length();
  // The pull grows with the square of the distance: with retrunspeed 1.6 it is 8 at distance 5 and
  // 32 at distance 10.
  if (body) body->addForce(home * retrunspeed * std::abs(Distance / kCatchDistance));

  direction = readAim().normalized();
  if (direction.length() != 0.0f) power = direction;
  if (held()) readinessRule();

  if (directionChosen) {
    playPowerSound();
    if (held()) {
      directionChosen = false;
      // The hinge lets go first, or it would hold the body against the impulse.
      if (HingeJoint* grab = BoomGrab.get()) grab->setEnabled(false);
      if (body) {
        body->addImpulse(power * speed);
        body->addTorque(speed * 5.0f);
      }
      timeRecoverBoomerang = 0;
      if (CollisionWeapon* hit = BoomStat.get()) {
        hit->chocpowerWeapon = kThrownChoc;
        hit->DAMAGE = kThrownDamage;
      }
    }
  }

  if (!held()) {
    countUp(timeToRetakeBoomerang);
    // The wait keeps a fresh throw, which starts within catching distance, from being caught at
    // once. A catch also drops any pending request, so it doesn't turn into a new throw.
    if (timeToRetakeBoomerang > kCatchAfter && Distance < kCatchDistance) {
      if (HingeJoint* grab = BoomGrab.get()) grab->setEnabled(true);
      timeToRetakeBoomerang = 0;
      directionChosen = false;
      if (CollisionWeapon* hit = BoomStat.get()) {
        hit->chocpowerWeapon = kHeldChoc;
        hit->DAMAGE = kHeldDamage;
      }
    }
  }

  if (body) {
    Veloce = body->velocity().length();
    // Scaling keeps the direction: at speed 80 the factor is 0.625. A speed of 0 never reaches the
    // division.
    if (Veloce > kMaxSpeed) body->setVelocity(body->velocity() * (kMaxSpeed / Veloce));
  }

  if (TimeRepear >= 1) {
    --TimeRepear;
    // Set to 20 by a hit, the count reaches 2 after 18 steps, and the layer returns then.
    if (TimeRepear <= 2) setLayers(InitialLayer);
  }

  if (timeRecoverBoomerang >= 1) {
    --timeRecoverBoomerang;
    // From 80 the kick comes after 78 steps. If still flying, the count restarts at 40 and kicks
    // again 38 steps later, and so on until the catch; once held, it runs out.
    if (timeRecoverBoomerang == 2) {
      world().services().log.write("BOOMERANG RETOURNE");
      if (body) body->addImpulse(toHand() * retrunspeed * 3.0f);
      if (!held()) timeRecoverBoomerang = kKickAgain;
    }
  }
}

void Boomerang::onContactBegin(const Contact& c) {
  if (held()) return;
  const int layer = c.otherLayer();
  if (layer == kBlueBodyLayer || layer == kRedBodyLayer) {
    setLayers(weapon_mount::kNeutralLayer);
    TimeRepear = kIntangibleSteps;
    for (Vec2 p : c.points) {
      restartEffectAt(p);
      timeRecoverBoomerang = kKickAfterFighter;
    }
  }
  const GameObject* otherBody = c.otherBody ? &c.otherBody->object() : c.otherObject;
  if (otherBody && otherBody->hasTag("arme")) {
    setLayers(weapon_mount::kNeutralLayer);
    TimeRepear = kIntangibleSteps;
    timeRecoverBoomerang = kKickAfterWeapon;
    const bool ownIsWeapon = c.collider && c.collider->object().hasTag("arme");
    if (ownIsWeapon)
      for (Vec2 p : c.points) {
        restartEffectAt(p);
        // Applied per contact point, so two points push twice; at distance 5 one gives about 1.1,
        // at 10 about 4.6.
        if (Rigidbody* body = rb.get())
          body->addImpulse(toHand() * retrunspeed / 7.0f * std::abs(Distance / kCatchDistance));
      }
  }
}

}  // namespace fm
