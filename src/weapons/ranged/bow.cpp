/*
 * Runs a bow that shoots by itself while the player aims, and the arrows it shoots. Arc's fixed
 * step counts its timers, reads the aim, poses the arms and then handles two separate powers:
 * directionChosen starts a ghost dash, timed by CooldownUlt, while CoolDownShoot paces the arrows
 * and Cooldown follows a shot. Arrows come from the SuperBullet pool; they turn along their
 * flight, and the first contact starts a count after which they hide, ready for use again. The
 * string is redrawn in the late frame.
 */
#include "weapons/ranged/bow.h"

#include <cmath>

#include "fighter/player_direction.h"
#include "platform/counters.h"
#include "platform/fields.h"
#include "platform/maths.h"
#include "weapons/explosion.h"
#include "weapons/weapon_mount.h"

namespace fm {

namespace {

Rigidbody* bodyOf(const ObjectRef& o) {
  GameObject* g = o.get();
  return g ? g->get<Rigidbody>() : nullptr;
}

}  // namespace

// ------------------------------------------------------------------- Arc

void Arc::describe(Fields& f) {
  describeFrame(
      f, {FrameField::SkinChoose, FrameField::PlayerOneOrTwo, FrameField::leftJoystick,
          FrameField::rightJoystick, FrameField::direction, FrameField::Power,
          FrameField::timeFirsAtt, FrameField::PowerhitReady, FrameField::directionChosen,
          FrameField::maniment, FrameField::rb, FrameField::DirPlayer, FrameField::JoystickOnZero,
          FrameField::source, FrameField::gManag, FrameField::Manager});
  f.add("SuperBullet", SuperBullet);
  f.add("BulletSpeed", BulletSpeed);
  f.add("Speed", Speed);
  f.add("CoolDownShoot", CoolDownShoot);
  describeFrame(f, {FrameField::Cooldown});
  f.add("CooldownUlt", CooldownUlt);
  f.add("gunsprite", gunsprite);
  f.add("AvantBras", AvantBras);
  f.add("AvantBras2", AvantBras2);
  f.add("Bras", Bras);
  f.add("BrasCorrection", BrasCorrection);
  f.add("AttachFil1", AttachFil1);
  f.add("AttachFil2", AttachFil2);
  f.add("ArcFil", ArcFil);
  f.add("PlayerParent", PlayerParent);
  f.add("Corps", Corps);
  f.add("dash", dash);
  describeFrame(f, {FrameField::PowerAbility});
}

Color Arc::readyCue() const { return PlayerOneOrTwo ? Color(1, 0, 0, 1) : Color(0, 0.7f, 1, 1); }

void Arc::paintCue(Color c) {
  if (Sprite* s = gunsprite.get()) s->color = c;
}

void Arc::weaponSetUp() {
  // The cue tells of the ghost dash, not of the arrows. Ready means below 0; at 0 it is still
  // black.
  paintCue(CooldownUlt < 0 ? readyCue() : Color(0, 0, 0, 1));
  if (GameObject* root = PlayerParent.get()) ghost_.reserveFor(*root);
  weapon_effects::listenForMatchEnd(*this);
  braceArm(true);
}

// Narrows the arm's hinge while the bow is out and gives the old limits back afterwards. braced_
// guards against bracing twice, which would save the narrow limits as the old ones. With no hinge
// it stays unchanged, so a later call can still succeed.
void Arc::braceArm(bool on) {
  GameObject* arm = BrasCorrection.get();
  HingeJoint* hinge = arm ? arm->get<HingeJoint>() : nullptr;
  if (!hinge || braced_ == on) return;
  if (on) {
    savedLimits_ = hinge->useLimits();
    savedLower_ = hinge->lowerAngle();
    savedUpper_ = hinge->upperAngle();
    hinge->setUseLimits(true);
    hinge->setLimits(-kBracedArm, kBracedArm);
  } else {
    hinge->setLimits(savedLower_, savedUpper_);
    hinge->setUseLimits(savedLimits_);
  }
  braced_ = on;
}

void Arc::onShow() {
  // The first show comes before creation has linked the arm.
  if (timeFirsAtt > 0) braceArm(true);
}

// Ghost and brace both change the fighter, which remains when the bow hides, so they are undone
// here.
void Arc::onHide() {
  endGhost();
  braceArm(false);
}

void Arc::onDestroy() { weapon_effects::stopListeningForMatchEnd(*this); }

void Arc::endGhost() { ghost_.end(weapon_effects::fighterBodyLayer(PlayerOneOrTwo, gManag.get())); }

void Arc::lookUpArms() {
  // Found once; looked for again only if the arm was replaced.
  World& w = world();
  if (!AvantBras) AvantBras = w.find(PlayerOneOrTwo ? "bras 2 (3)" : "bras 2");
  if (!Bras) Bras = w.find(PlayerOneOrTwo ? "main 2d" : "main 2");
}

// Pushes AvantBras against the aim, Bras and AvantBras2 along it, with a fixed vertical share. An
// aim of (1, 0) gives about (-100, 20), (33, 13) and (25, 10).
void Arc::drawingPose() {
  const float dx = direction.x;
  const float dy = direction.y;
  if (Rigidbody* b = bodyOf(AvantBras)) b->addForce({-100.0f * dx, 100.0f * (0.2f - dy)});
  if (Rigidbody* b = bodyOf(Bras)) b->addForce({100.0f * dx / 3.0f, 100.0f * (dy + 0.4f) / 3.0f});
  if (Rigidbody* b = bodyOf(AvantBras2)) b->addForce({25.0f * dx, 25.0f * (dy + 0.4f)});
}

void Arc::ghostDash() {
  // Clearing the request keeps the dash from repeating on the next step.
  directionChosen = false;
  CooldownUlt = kUltCooldown;
  paintCue({0, 0, 0, 1});
  if (GameObject* root = PlayerParent.get())
    ghost_.begin(*root, kGhostAlpha, weapon_mount::kNeutralLayer);
  if (Rigidbody* body = bodyOf(Corps)) body->addImpulse(Power * dash);
}

void Arc::shoot() {
  // Reset before the pool is asked, so with no arrow free the next try waits for a full draw
  // again; Cooldown is left alone then.
  CoolDownShoot = 0;
  GameObject* a = weapon_effects::firstFree(SuperBullet);
  if (!a) return;  // every arrow in flight
  Cooldown = kAfterShot;
  a->setActive(false);
  a->setPosition(object().position().xy());
  a->setRotation(object().rotation());
  a->translate({0.0f, 0.5f}, true);
  a->setActive(true);
  BulletSpeed.y = Speed;
  if (Rigidbody* flying = a->get<Rigidbody>()) {
    // A used arrow may still carry its last motion. The push is 1.23 times BulletSpeed: a Speed of
    // 10 gives 12.3 on y.
    flying->setVelocity({});
    flying->setAngularVelocity(0.0f);
    flying->addImpulse(BulletSpeed * 1.23f, true);
  }
  // Lasts until onFixedStep finds Cooldown down to kReleaseFrom and lifts the constraints.
  if (Rigidbody* body = rb.get()) body->setFreezeRotation(true);
}

void Arc::onFixedStep() {
  countDown(Cooldown);
  countDown(CooldownUlt);
  countUp(CoolDownShoot);
  countUp(timeFirsAtt);
  if (CooldownUlt == kGhostEndsAt) endGhost();
  if (CooldownUlt < 0) paintCue(readyCue());
  Rigidbody* body = rb.get();
  if (Cooldown <= kReleaseFrom && body) body->setConstraints(constraint::kNone);
  lookUpArms();

  direction = readAim().normalized();
  handlingPush(body, direction, maniment);
  const bool aiming = direction.length() != 0.0f;
  if (aiming) Power = direction;

  if (Cooldown <= 0 && direction.length() > kArmingAim) drawingPose();
  if (CooldownUlt < 0) readinessRule();
  if (directionChosen) ghostDash();

  if (warmedUp() && aiming) {
    // CoolDownShoot also counts while nobody aims, so after a long rest the first aimed step can
    // shoot at once, without this sound, which needs the exact count.
    if (CoolDownShoot == kDrawSoundAt) playPowerSound();
    if (CoolDownShoot >= kShotEvery) shoot();
  }
}

void Arc::onLateFrame() {
  LineRenderer* string = ArcFil.get();
  if (!string || Cooldown >= kStringFrom) return;
  if (string->pointCount() < 3) string->setPointCount(3);
  const Vec2 top = AttachFil1 ? AttachFil1->position().xy() : Vec2{};
  const Vec2 bottom = AttachFil2 ? AttachFil2->position().xy() : Vec2{};
  string->setPoint(0, Vec3(top, -2.0f));
  // With the middle point on the top one the string is straight; while drawing, it moves to Bras
  // and bends the string into a V.
  string->setPoint(1, Vec3(top, -2.0f));
  string->setPoint(2, Vec3(bottom, -2.0f));
  if (Cooldown <= 0 && direction.length() > kArmingAim && Bras)
    string->setPoint(1, Vec3(Bras->position().xy(), -2.0f));
}

// ----------------------------------------------------------------- arrow

void arrow::describe(Fields& f) {
  f.add("rb", rb);
  f.add("angleRot", angleRot);
  f.add("HasTouch", HasTouch);
  f.add("TimeDestroy", TimeDestroy);
  f.add("shootExplosion", shootExplosion);
  f.add("DestroyOnHit", DestroyOnHit);
}

void arrow::onCreate() { rb = object().get<Rigidbody>(); }

// A pooled arrow is shown again and again, so what the last flight left is cleared here and not in
// onCreate.
void arrow::onShow() {
  rb = object().get<Rigidbody>();
  HasTouch = false;
  TimeDestroy = 0;
}

void arrow::onFixedStep() {
  countDown(TimeDestroy);
  Rigidbody* body = rb.get();
  // Acts at 1 because 0 stands for no contact yet. The constraints are lifted for the next flight,
  // and a puff still showing is left where it is.
  if (TimeDestroy == 1) {
    object().setActive(false);
    if (body) body->setConstraints(constraint::kNone);
    if (GameObject* puff = shootExplosion.get(); puff && !puff->activeSelf()) {
      puff->setPosition(object().position().xy());
      puff->setActive(true);
    }
  }
  if (!HasTouch && body) {
    const Vec2 v = body->velocity();
    // The factor turns radians into degrees: flying straight up with angleRot 90 gives rotation 0.
    // Without speed there is no direction, so the last rotation stays.
    if (v.length() > 0.0f) object().setRotation(maths::atan2(v.y, v.x) * 57.29577951f - angleRot);
  }
}

void arrow::onContactBegin(const Contact&) {
  HasTouch = true;
  // Later contacts don't prolong a count that is already running.
  if (TimeDestroy <= 0) TimeDestroy = kStuckSteps;
  if (Rigidbody* body = rb.get()) body->setFreezeRotation(true);
}

}  // namespace fm
