/*
 * Drives the axe's leap and slam and the mountain that answers it. Firing moves the axe to a
 * special layer and locks the owner's rotation; powerStep then pushes the body up and down by the
 * value of Cooldown, and restoreFighter undoes the changes. A ground contact inside the allowed
 * window places the mountain and shows it, and Montagne grows it step by step from zero until
 * hiding resets it. MontagneApp is a second way to raise a mountain, from a seed's first contact.
 */
#include "weapons/melee/hache.h"

#include <algorithm>
#include <cmath>

#include "fighter/player_direction.h"
#include "platform/fields.h"
#include "weapons/melee/match_end_restore.h"
#include "weapons/weapon_mount.h"

namespace fm {

namespace {

// The mountain leans with the axe, but never so far that it would lie
// across the arena instead of rising out of the ground.
constexpr float kMountainLean = 25.0f;

// Brings the angle into the range above -180 up to 180 before limiting it, so that a nearly
// upright axe is seen as such: 350 becomes -10 and is kept, while 200 becomes -160 and is cut to
// -25. Clamping 350 directly would give 25, a lean to the wrong side.
float uprightRotation(float degrees) {
  float a = std::fmod(degrees, 360.0f);
  if (a > 180.0f) a -= 360.0f;
  if (a <= -180.0f) a += 360.0f;
  return std::clamp(a, -kMountainLean, kMountainLean);
}

}  // namespace

// ------------------------------------------------------------------ Hache

void Hache::describe(Fields& f) {
  describeFrame(f, {FrameField::SkinChoose});
  f.add("Montagne", Montagne);
  describeFrame(f, {FrameField::leftJoystick, FrameField::rightJoystick, FrameField::direction,
                    FrameField::Power, FrameField::timeFirsAtt, FrameField::Cooldown,
                    FrameField::rb, FrameField::PlayerOneOrTwo, FrameField::PowerhitReady,
                    FrameField::directionChosen, FrameField::maniment});
  f.add("Bras", Bras);
  f.add("AutreBras", AutreBras);
  describeFrame(f, {FrameField::DirPlayer, FrameField::JoystickOnZero});
  f.add("symboleUlt", symboleUlt);
  f.add("symboleUlt1", symboleUlt1);
  f.add("symboleUlt2", symboleUlt2);
  f.add("isBlue", isBlue);
  describeAudio(f);
  describeManagers(f);
  f.add("ReculLance", ReculLance);
  f.add("StopContinue", StopContinue);
  f.add("Corps", Corps);
  f.add("Impact", Impact);
}

void Hache::weaponSetUp() {
  // The mountain waits under the axe (so it goes with an axe nobody
  // chose) and rises in the world, where it stays while the axe moves on.
  if (GameObject* m = Montagne.get(); m && m->parent()) m->setParent(nullptr, /*keepWorld=*/true);
  match_end::listen(*this);
}

// Undoes the listen of weaponSetUp, so the end of the match does not reach an axe that is gone.
void Hache::onDestroy() { match_end::drop<Hache>(componentId()); }

void Hache::onHide() { restoreFighter(); }

void Hache::paintCue(Color c) {
  for (Sprite* s : {symboleUlt.get(), symboleUlt1.get(), symboleUlt2.get()})
    if (s) s->color = c;
}

void Hache::firePower() {
  object().setLayer(object().layer() == weapon_mount::kBlueWeaponLayer
                        ? weapon_mount::kBlueSpecialLayer
                        : weapon_mount::kRedSpecialLayer);
  if (Rigidbody* body = Corps.get()) body->setFreezeRotation(true);
  special_ = true;
  // Allows one new mountain for this firing.
  Impact = false;
}

void Hache::restoreFighter() {
  // Several paths lead here, so a repeated call must do nothing. Without this test a blue axe
  // already back on its weapon layer would fail the comparison below and land on the red one.
  if (!special_) return;
  special_ = false;
  object().setLayer(object().layer() == weapon_mount::kBlueSpecialLayer
                        ? weapon_mount::kBlueWeaponLayer
                        : weapon_mount::kRedWeaponLayer);
  if (Rigidbody* body = Corps.get()) body->setFreezeRotation(false);
}

void Hache::powerStep() {
  const float dt = stepLength();
  // The impulses are scaled by the step length, so the push over a given time does not depend on
  // the step rate. At exactly 250 neither branch runs, leaving one step without a push between
  // leap and slam.
  if (Cooldown > kLeapAbove) {
    if (Rigidbody* body = Corps.get())
      body->addImpulse(Vec2(direction.x * kLeapSide, kLeapUp) * dt);
  } else if (Cooldown > kSlamAbove && Cooldown < kLeapAbove) {
    if (Rigidbody* body = Corps.get())
      body->addImpulse(Vec2(direction.x * kLeapSide, kSlamDown) * dt);
    if (Rigidbody* own = rb.get()) own->addImpulse(Vec2(0.0f, kAxeSlam) * dt);
  }
  // Tests for one exact value, so Cooldown has to pass through 150 in single steps for the slam to
  // end here.
  if (Cooldown == kLandedAt) restoreFighter();
}

void Hache::onTriggerEnter(const Contact& c) {
  GameObject* other = c.otherObject;
  if (!other || !(other->hasTag("sol") || other->hasTag("rebond"))) return;
  GameObject* mountain = Montagne.get();
  // Impact outlasts the mountain: once it has risen and gone, another touch in the same cooldown
  // raises nothing until the next firing.
  if (!mountain || mountain->activeSelf() || Impact) return;
  // Contacts above 244 are ignored, so the ground the owner leaps from does not raise the mountain
  // at once.
  if (Cooldown < 1 || Cooldown > kMountainFrom) return;
  playPowerSound();
  mountain->setPosition(object().position().xy());
  mountain->setRotation(uprightRotation(object().rotation()));
  Impact = true;
  mountain->setActive(true);
}

// --------------------------------------------------------------- Montagne

void Montagne::describe(Fields& f) {
  f.add("taille", taille);
  f.add("Maxtaille", Maxtaille);
  f.add("HasSound", HasSound);
  f.add("source", source);
  f.add("PowerAbility", PowerAbility);
  f.add("gManag", gManag);
  f.add("Manager", Manager);
  f.add("Camera", Camera);
  f.add("rationTaille", rationTaille);
  f.add("rationGrossi", rationGrossi);
}

void Montagne::onCreate() {
  if (!HasSound) return;
  World& w = world();
  // A source that was already assigned is kept; the search fills an empty one.
  if (!source)
    if (GameObject* o = w.find("SoundEffect")) source = o->get<AudioSource>();
  Manager = w.find("GameManager");
  gManag = Manager ? Manager->get<GameManager>() : GameManager::find(w);
}

void Montagne::onShow() {
  if (!HasSound) return;
  if (GameObject* o = world().find("SoundEffect")) source = o->get<AudioSource>();
  if (AudioSource* s = source.get()) s->playOneShot(PowerAbility);
}

void Montagne::onFixedStep() {
  // The size is applied before it grows, so the first step after showing still draws 0. With the
  // default values the sizes then run 0, 0.1, 0.19, 0.271. Only the width is divided by
  // rationTaille, and neither divisor may be 0.
  object().setLocalScale({taille / rationTaille, taille, taille});
  taille = taille + Maxtaille - taille / rationGrossi;
}

void Montagne::onHide() {
  // The next showing grows from nothing again, and no full-size mountain flashes up before its
  // first step.
  taille = 0.0f;
  object().setLocalScale({0.0f, 0.0f, 0.0f});
}

// ------------------------------------------------------------ MontagneApp

void MontagneApp::describe(Fields& f) {
  f.add("Montagne", Montagne);
  f.add("MontagneCollision", MontagneCollision);
}

void MontagneApp::onContactBegin(const Contact&) {
  const Vec2 at = object().position().xy();
  GameObject* mountain = Montagne.get();
  if (mountain) {
    // Hiding first makes Montagne::onHide reset the size, so a mountain that is already up also
    // starts over at the new place.
    mountain->setActive(false);
    mountain->setPosition(at);
    mountain->setActive(true);
  }
  if (GameObject* collision = MontagneCollision.get()) {
    collision->setActive(false);
    collision->setPosition(at);
    // The collision body takes the mountain's lean, so that the two line up.
    if (mountain) collision->setRotation(mountain->rotation());
    collision->setActive(true);
  }
  // The seed is spent: it hides itself and raises nothing more until it is shown again.
  object().setActive(false);
}

}  // namespace fm
