/*
 * Runs the firing cycle shared by the gun, the sniper rifle and the rocket launcher, and the short
 * life of their projectiles after a hit. Firearm::onFixedStep drives it: it moves the counters,
 * reads the aim, colours the cue, fires the power if one was chosen, then tries an ordinary shot.
 * The weapons differ through their Rules table and a few overrides. A shot goes through place and
 * then push, in that order, because the impulse is given in the projectile's own axes.
 */
#include "weapons/ranged/firearm.h"

#include <span>

#include "combat/collision_weapon.h"
#include "fighter/player_direction.h"
#include "platform/counters.h"
#include "platform/fields.h"
#include "weapons/explosion.h"

namespace fm {

// -------------------------------------------------------------------- ball

void ball::describe(Fields& f) {
  f.add("shootExplosion", shootExplosion);
  f.add("TimeDestroy", TimeDestroy);
  f.add("IsViolet", IsViolet);
  f.add("InstantDestroy", InstantDestroy);
}

// Only the first contact starts the count; later ones return early. The last matching case wins,
// so InstantDestroy beats a weapon hit. onFixedStep acts at 1, so 5 means four steps, 4 means
// three and 2 means one.
void ball::onContactBegin(const Contact& c) {
  if (TimeDestroy > 0) return;
  TimeDestroy = kAfterContact;
  if (c.otherTag() == "arme") TimeDestroy = kAfterWeapon;
  if (InstantDestroy) TimeDestroy = kInstant;
}

void ball::onFixedStep() {
  countDown(TimeDestroy);
  if (TimeDestroy != 1) return;
  object().setActive(false);
  GameObject* effect = shootExplosion.get();
  if (IsViolet || !effect || effect->activeSelf()) return;
  weapon_effects::setOff(*effect, object().position().xy());
}

// ----------------------------------------------------------------- Firearm

void Firearm::describeFirearm(Fields& f) {
  describeFrame(f, {FrameField::SkinChoose, FrameField::PlayerOneOrTwo, FrameField::leftJoystick,
                    FrameField::rightJoystick, FrameField::direction, FrameField::Power,
                    FrameField::timeFirsAtt, FrameField::Cooldown, FrameField::PowerhitReady,
                    FrameField::directionChosen, FrameField::maniment, FrameField::rb,
                    FrameField::DirPlayer, FrameField::JoystickOnZero});
  f.add("arrow", arrow);
  f.add("SuperBullet", SuperBullet);
  f.add("BulletSpeed", BulletSpeed);
  f.add("CoolDownShoot", CoolDownShoot);
  f.add("speed", speed);
  f.add("gunsprite", gunsprite);
  f.add("ShootNumber", ShootNumber);
  f.add("ReloadTime", ReloadTime);
  describeAudio(f);
  f.add("PowerAbilityBigShot", PowerAbilityBigShot);
  describeFrame(f, {FrameField::gManag, FrameField::Manager});
}

void Firearm::weaponSetUp() {
  weapon_effects::openPool(std::span<ObjectRef>(arrow));
  weapon_effects::openPool(std::span<ObjectRef>(&SuperBullet, 1));
}

void Firearm::paintCue(Color c) {
  if (Sprite* s = gunsprite.get()) s->color = c;
}

// Switching the projectile off first makes the later setActive(true) a fresh show, so ball::onShow
// clears a count left from an earlier contact.
void Firearm::place(GameObject& projectile, float turn, bool restart) {
  if (restart) projectile.setActive(false);
  projectile.setPosition(object().position().xy());
  projectile.setRotation(object().rotation() + turn);
  projectile.setActive(true);
}

void Firearm::push(GameObject& projectile, Vec2 impulse) {
  if (Rigidbody* b = projectile.get<Rigidbody>()) {
    // A projectile fired again while still out flies as a fresh one.
    b->setVelocity({});
    b->addImpulse(impulse, true);
  }
}

// Moves the weapon along Power, the last aim that wasn't zero, so it still has a heading once the
// stick is let go. The sign of speed decides between forwards and backwards.
void Firearm::kick(float factor) {
  if (Rigidbody* b = rb.get())
    b->movePosition(b->position() + Power * speed * factor * stepLength());
}

void Firearm::afterShot(GameObject&) { kick(0.5f); }

void Firearm::ordinaryFire() {
  const Rules& r = rules();
  if (!warmedUp() || direction.length() == 0.0f) return;
  if (r.waitsForReload && ReloadTime > 0) return;
  if (CoolDownShoot < r.interval) return;
  // The count restarts before the pool is searched, so a try that finds no free projectile costs a
  // whole interval.
  CoolDownShoot = 0;
  GameObject* projectile = weapon_effects::firstFree(std::span<ObjectRef>(arrow));
  if (!projectile) return;
  playPowerSound();
  // The fourth shot itself still leaves. With the gun's reload of 110, the next step counts down
  // to 109 and firing opens again 110 steps after that shot.
  if (countUp(ShootNumber) >= kShotsPerReload) {
    ReloadTime = r.reload;
    ShootNumber = 0;
    onReload();
  }
  place(*projectile, 0.0f, false);
  BulletSpeed.y = shotSpeed();
  push(*projectile, BulletSpeed);
  afterShot(*projectile);
}

void Firearm::onFixedStep() {
  const Rules& r = rules();
  countUp(CoolDownShoot);
  countDown(Cooldown);
  countUp(timeFirsAtt);
  Rigidbody* body = rb.get();
  if (body) {
    // The powers set Cooldown to 220 at most, so this carrying move can't follow from one of them.
    if (Cooldown >= kCarryFrom)
      body->movePosition(body->position() + Power * speed * stepLength());
    else if (r.clearsEveryStep)
      body->setConstraints(constraint::kNone);
  }
  direction = readAim().normalized();
  handlingPush(body, direction, maniment);
  if (direction.length() != 0.0f) Power = direction;
  if (Cooldown > 0) {
    paintCue(r.recharging);
  } else {
    paintCue(isBlue ? r.readyBlue : r.readyRed);
    readinessRule();
  }
  // Each bigShot clears directionChosen itself; if an override left it set, the power would fire
  // again at the next step.
  if (directionChosen) bigShot();
  afterPower();
  if (ReloadTime >= 1) --ReloadTime;
  ordinaryFire();
}

// --------------------------------------------------------------------- Gun

void Gun::describe(Fields& f) {
  describeFirearm(f);
  f.add("SuperBullet1", SuperBullet1);
  f.add("SuperBullet2", SuperBullet2);
  f.add("Speed", Speed);
  f.add("Fumer", Fumer);
}

const Firearm::Rules& Gun::rules() const {
  static constexpr Rules kRules{
      40, 110, true, true, {0, 0, 0, 1}, {0.0f, 0.7f, 1.0f, 1.0f}, {1, 0, 0, 1}};
  return kRules;
}

void Gun::weaponSetUp() {
  if (!gunsprite) gunsprite = object().get<Sprite>();
  Firearm::weaponSetUp();
}

void Gun::onReload() {
  if (GameObject* smoke = Fumer.get()) {
    smoke->setActive(false);
    smoke->setActive(true);
  }
}

void Gun::bigShot() {
  if (AudioSource* s = source.get()) s->playOneShot(PowerAbilityBigShot);
  Cooldown = cooldownAfterFiring();
  directionChosen = false;
  BulletSpeed.y = Speed;
  const Vec2 impulse = BulletSpeed * kBigImpulse;
  if (GameObject* b = SuperBullet.get()) {
    place(*b, 0.0f, false);
    push(*b, impulse);
  }
  // The gun's clearsEveryStep lifts this freeze at the next step, when Cooldown has dropped to
  // 189.
  if (Rigidbody* body = rb.get()) body->setFreezeRotation(true);
  kick(1.0f);
  if (GameObject* b = SuperBullet1.get()) {
    place(*b, kFanAngle, false);
    push(*b, impulse);
  }
  if (GameObject* b = SuperBullet2.get()) {
    place(*b, -kFanAngle, false);
    push(*b, impulse);
  }
}

// ------------------------------------------------------------------ Sniper

void Sniper::describe(Fields& f) {
  describeFirearm(f);
  f.add("Speed", Speed);
  f.add("SpeedUltime", SpeedUltime);
}

const Firearm::Rules& Sniper::rules() const {
  static constexpr Rules kRules{
      55, 110, true, false, {0, 0, 0, 1}, {0.0f, 1.0f, 1.0f, 1.0f}, {1, 0, 0, 1}};
  return kRules;
}

// Writes the damage at each shot, whatever the projectile was built with. As it replaces the base
// version, it has to call kick itself.
void Sniper::afterShot(GameObject& projectile) {
  if (CollisionWeapon* hit = projectile.get<CollisionWeapon>()) hit->DAMAGE = kShotDamage;
  kick(0.5f);
}

void Sniper::bigShot() {
  if (AudioSource* s = source.get()) s->playOneShot(PowerAbilityBigShot);
  Cooldown = cooldownAfterFiring();
  directionChosen = false;
  if (GameObject* b = SuperBullet.get()) {
    // Turned by 180 degrees, the bullet has its own +y pointing back at the shooter, so
    // SpeedUltime must be negative for it to leave along the barrel.
    place(*b, 180.0f, true);
    BulletSpeed.y = SpeedUltime;
    push(*b, BulletSpeed);
  }
  kick(1.0f);
}

// ----------------------------------------------------------------- Bazouka

void Bazouka::describe(Fields& f) {
  describeFirearm(f);
  f.add("SpeedBull", SpeedBull);
  f.add("mainHing", mainHing);
  f.add("SuperShootParticle", SuperShootParticle);
  f.add("PowerRecul", PowerRecul);
}

const Firearm::Rules& Bazouka::rules() const {
  static constexpr Rules kRules{60, 130, false, false, {0, 0, 0, 0}, {1, 1, 1, 1}, {1, 1, 1, 1}};
  return kRules;
}

// Multiplies the scale the rockets already have, so a second call would enlarge them again. The
// super rocket isn't in the pool and keeps its size.
void Bazouka::weaponSetUp() {
  for (ObjectRef& r : arrow)
    if (GameObject* o = r.get()) o->setLocalScale(o->localScale() * kRocketScale);
  if (HingeJoint* hinge = mainHing.get()) hinge->setUseLimits(false);
  Firearm::weaponSetUp();
}

void Bazouka::afterShot(GameObject& projectile) {
  if (CollisionWeapon* hit = projectile.get<CollisionWeapon>()) hit->DAMAGE = kShotDamage;
  // The barrel lies along -y, so +10 in the launcher's own axes pushes it back.
  if (Rigidbody* body = rb.get()) body->addImpulse(kShotKick, true);
}

void Bazouka::bigShot() {
  if (AudioSource* s = source.get()) s->playOneShot(PowerAbilityBigShot);
  Cooldown = cooldownAfterFiring();
  directionChosen = false;
  if (GameObject* b = SuperBullet.get()) {
    place(*b, 0.0f, true);
    BulletSpeed.y = -SpeedBull;
    // The push must come before the rotation is reset, while the rocket's own axes are still those
    // of the aim.
    push(*b, BulletSpeed / 5.0f);
    // It flies along the aim but is drawn upright.
    b->setRotation(0.0f);
  }
  kick(1.0f);
  if (Rigidbody* body = rb.get()) body->setFreezeRotation(true);
  if (GameObject* blast = SuperShootParticle.get()) {
    blast->setActive(false);
    blast->setActive(true);
  }
  // For an aim of length 1, y below -0.7 means more than about 44 degrees downwards.
  PowerRecul = Power.y < kSteepDown ? kLift : kKick;
}

// Runs in the same step as bigShot, with Cooldown still at 220. The kick follows the launcher's
// own axes; the lift, 35 / 1.7 or about 20.6, goes straight up. Before the first power PowerRecul
// is 0, so the second branch adds nothing.
void Bazouka::afterPower() {
  Rigidbody* body = rb.get();
  if (!body) return;
  if (PowerRecul == kKick && Cooldown >= kKickUntil) {
    kick(1.0f);
    body->addImpulse(Vec2(0.0f, static_cast<float>(kKick)), true);
  } else if (PowerRecul != kKick && Cooldown >= kLiftUntil) {
    const float lift = static_cast<float>(PowerRecul) / 1.7f;
    body->movePosition(body->position() + Vec2(0.0f, speed * lift * stepLength()));
    body->addImpulse(Vec2(0.0f, lift));
  }
  // The launcher's rules don't clear constraints every step, so the freeze set in bigShot holds
  // for 50 steps, from 220 down to 170.
  if (Cooldown == kFreeAt) body->setConstraints(constraint::kNone);
}

}  // namespace fm
