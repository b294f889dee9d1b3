/*
 * Runs a weapon whose next power is drawn ahead of time, so the crystal can show it before use.
 * Each fixed step pushes the gauntlet, counts the cooldown down, updates the cue and may fire; the
 * same cooldown then times the end of the meteors and the scramble. Firing either places a
 * ready-made object at the gauntlet or changes state elsewhere, which stopPowers ends when the
 * weapon is hidden or the match is over. Three small components drive the time-stop field, the ray
 * and the falling meteors.
 */
#include "weapons/melee/infinity_gauntlet.h"

#include <algorithm>
#include <cmath>

#include "combat/collision_weapon.h"
#include "fighter/player_direction.h"
#include "match/survival.h"
#include "platform/counters.h"
#include "platform/fields.h"
#include "platform/physics.h"
#include "platform/render.h"
#include "platform/services.h"
#include "settings/common_handler.h"
#include "weapons/melee/power_kit.h"

namespace fm {

namespace {

// The gauntlet's entry in the end-of-match list; a named type so that a
// gauntlet can drop its own entry (and those of gauntlets gone before).
struct MatchEndHook {
  Ref<InfinityGauntlet> gauntlet;
  void operator()() const {
    if (InfinityGauntlet* g = gauntlet.get()) g->stopPowers();
  }
};

void dropHooks(ComponentId own) {
  std::erase_if(CommonHandler::Instance().endGameHandle, [own](const std::function<void()>& f) {
    // target() gives null for a callable of another type, so entries added by others stay. An
    // entry goes when its gauntlet no longer exists or is this one.
    const MatchEndHook* h = f.target<MatchEndHook>();
    return h && (!h->gauntlet || h->gauntlet.id() == own);
  });
}

void hide(const ObjectRef& o) { power_kit::setShown(o, false); }

}  // namespace

void InfinityGauntlet::describe(Fields& f) {
  describeFrame(f, {FrameField::SkinChoose});
  f.add("Ralentissement", Ralentissement);
  f.add("TrouNoir", TrouNoir);
  f.add("Protection", Protection);
  f.add("Rayon", Rayon);
  f.add("StatePower", StatePower);
  describeFrame(f, {FrameField::leftJoystick, FrameField::rightJoystick});
  f.add("speed", speed);
  f.add("Baguet", Baguet);
  describeFrame(f, {FrameField::direction, FrameField::Power, FrameField::timeFirsAtt,
                    FrameField::Cooldown, FrameField::rb, FrameField::PlayerOneOrTwo,
                    FrameField::PowerhitReady, FrameField::directionChosen, FrameField::maniment,
                    FrameField::DirPlayer, FrameField::JoystickOnZero});
  describeAudio(f);
  describeManagers(f);
  f.add("MeteorLOL", MeteorLOL);
  f.add("ImageCrystale", ImageCrystale);
  f.add("ImageReflet", ImageReflet);
  f.add("ParentStick", ParentStick);
  f.add("PositionPlayyer", PositionPlayyer);
  f.add("DistanceToTeleport", DistanceToTeleport);
  f.add("pied", pied);
  f.add("Bigger", Bigger);
  f.add("ChangePlayer", ChangePlayer);
  f.add("DirCode", DirCode);
  f.add("DirxLol", DirxLol);
  f.add("DiryLol", DiryLol);
}

void InfinityGauntlet::weaponSetUp() {
  Bigger = false;
  StatePower = world().services().random.range(0, 5);
  if (Sprite* s = ImageCrystale.get()) s->color = kColors[StatePower];
  // Dropping first keeps one entry per gauntlet even if set-up runs again.
  dropHooks(componentId());
  CommonHandler::Instance().endGameHandle.push_back(MatchEndHook{Ref<InfinityGauntlet>(this)});
}

void InfinityGauntlet::onDestroy() { dropHooks(componentId()); }

void InfinityGauntlet::paintCue(Color c) {
  // Only the after-firing colour passes through; any other cue is replaced by the colour of the
  // power now waiting.
  if (Sprite* s = ImageCrystale.get()) s->color = c == afterFiringColor() ? c : kColors[StatePower];
}

void InfinityGauntlet::onFixedStep() {
  // The glow shows once the gauntlet has been chargeable for a step.
  if (Sprite* glow = ImageReflet.get()) {
    const Sprite* crystal = ImageCrystale.get();
    glow->color =
        Cooldown < 0 && crystal ? crystal->color.withAlpha(kGlowAlpha) : Color(0, 0, 0, 0);
  }
  handlingPush(rb.get(), direction, maniment);
  countUp(timeFirsAtt);
  countDown(Cooldown);
  aimAndRemember();
  if (Cooldown <= 0) {
    readinessRule();
    paintCue(readyColor());
  }
  fireIfChosen();

  // Both endings are tested by equality against the running cooldown. Counting down from 200, the
  // meteors stop at 30, after 170 steps, and the drift is cleared at 100, after 100 steps.
  if (Cooldown == kMeteorsOffAt)
    if (MeteoreApparition* m = MeteorLOL.get()) m->Enable = false;
  if (ChangePlayer) {
    // Re-written every step, over whatever a computer opponent set itself.
    if (Cooldown > kScrambleUntil) writeDrift(DirxLol, DiryLol);
    if (Cooldown == kScrambleUntil) {
      writeDrift(0.0f, 0.0f);
      ChangePlayer = false;
    }
  }
}

void InfinityGauntlet::place(const ObjectRef& effect) {
  GameObject* o = effect.get();
  if (!o) return;
  // Position and rotation come before activation so that anything run on showing already sees the
  // new place.
  o->setPosition(object().position().xy());
  o->setRotation(object().rotation());
  o->setActive(true);
}

void InfinityGauntlet::writeDrift(float x, float y) {
  // The list is built once and kept, so DirCode must be set before the first call for the wearer's
  // own steering to be left out.
  if (!othersFound_) {
    othersFound_ = true;
    PlayerDirection* own = DirCode.get();
    for (PlayerDirection* pd : world().all<PlayerDirection>(true))
      if (pd != own) others_.emplace_back(pd);
  }
  for (const Ref<PlayerDirection>& ref : others_)
    if (PlayerDirection* pd = ref.get()) {
      pd->Devx = x;
      pd->Devy = y;
    }
}

MeteoreApparition* InfinityGauntlet::meteors() {
  // The arena's own spawner (survival's) rains on the whole track; the
  // duel arenas have none, and the gauntlet brings its own.
  if (!arenaMeteorsChecked_) {
    arenaMeteorsChecked_ = true;
    for (MeteoreApparition* m : world().all<MeteoreApparition>(false)) {
      bool mine = false;
      // Climbs from the spawner to its root; meeting this gauntlet on the way marks the spawner as
      // its own. The first one that is not replaces MeteorLOL, and the search is not repeated.
      for (const GameObject* p = &m->object(); p && !mine; p = p->parent()) mine = p == &object();
      if (!mine) {
        MeteorLOL = m;
        break;
      }
    }
  }
  return MeteorLOL.get();
}

void InfinityGauntlet::firePower() {
  if (AudioSource* s = source.get()) s->playOneShot(PowerAbility, kSoundVolume);
  switch (StatePower) {
    case kShield:
      place(Protection);
      break;
    case kBlackHole:
      // The impulse is in the body's own axes, so the hole leaves along the gauntlet's +y, the
      // direction place() has just given it.
      place(TrouNoir);
      if (GameObject* o = TrouNoir.get())
        if (Rigidbody* body = o->get<Rigidbody>())
          body->addImpulse({0.0f, kBlackHoleImpulse}, true);
      break;
    case kMeteors:
      if (MeteoreApparition* m = meteors()) m->Enable = true;
      break;
    case kTimeStop:
      place(Ralentissement);
      world().services().log.write("ARRET TEMPS");
      break;
    case kScramble: {
      Random& random = world().services().random;
      DirxLol = random.range(-kDrift, kDrift);
      DiryLol = random.range(-kDrift, kDrift);
      writeDrift(DirxLol, DiryLol);
      ChangePlayer = true;
      break;
    }
    case kRay:
      place(Rayon);
      // Power's length scales the shot as well as aiming it: length 1 gives an impulse of 300.
      if (GameObject* o = Rayon.get())
        if (Rigidbody* body = o->get<Rigidbody>()) body->addImpulse(Power * kRayImpulse);
      break;
    default:
      break;
  }
  // Drawn after the switch, so the power just used was the one shown. The result also indexes
  // kColors and has to stay within 0 to 5.
  StatePower = world().services().random.range(0, 5);
}

void InfinityGauntlet::stopPowers() {
  // Zeroing only while this gauntlet's scramble runs leaves alone a drift written by another.
  if (ChangePlayer) {
    writeDrift(0.0f, 0.0f);
    ChangePlayer = false;
  }
  if (MeteoreApparition* m = MeteorLOL.get()) m->Enable = false;
  hide(Ralentissement);
  hide(TrouNoir);
}

// stopPowers leaves the shield and the ray up at the match end; putting the weapon away removes
// them as well.
void InfinityGauntlet::onHide() {
  stopPowers();
  hide(Protection);
  hide(Rayon);
}

// ------------------------------------------------------------ ChampRalenti

void ChampRalenti::describe(Fields& f) {
  f.add("rayon", rayon);
  f.add("couche", couche);
  f.add("actif", actif);
}

void ChampRalenti::onShow() {
  actif = true;
  // The fighters are collected on the first showing only, so couche has to be set before it.
  if (found_) return;
  found_ = true;
  for (PlayerDirection* pd : world().all<PlayerDirection>(true))
    if (pd->object().layer() == couche) cibles_.emplace_back(pd);
}

void ChampRalenti::onFixedStep() {
  const Vec2 centre = object().position().xy();
  for (const Ref<PlayerDirection>& ref : cibles_) {
    PlayerDirection* pd = ref.get();
    if (!pd || !pd->isActiveAndEnabled()) continue;
    // The maximum lifts a stun to 3 without shortening a longer one: 1 becomes 3, 5 stays 5.
    if (distance(pd->object().position().xy(), centre) <= rayon)
      pd->stunBras = std::max(pd->stunBras, kStun);
  }
}

// --------------------------------------------------------- RayonTraversant

void RayonTraversant::onCreate() { strike_.points.reserve(1); }

void RayonTraversant::onTriggerEnter(const Contact& c) {
  CollisionWeapon* hit = object().get<CollisionWeapon>();
  if (!hit || !c.otherObject || (c.other && c.other->isTrigger())) return;
  // The overlap is rewritten as a solid contact with exactly one point, so that the hit component
  // can take it like an ordinary blow.
  strike_.collider = c.collider;
  strike_.other = c.other;
  strike_.otherObject = c.otherObject;
  strike_.otherBody = c.otherBody;
  strike_.relativeVelocity = c.relativeVelocity;
  strike_.normal = c.normal;
  strike_.isTrigger = false;
  strike_.points.clear();
  strike_.points.push_back(c.otherBody ? c.otherBody->position() : c.otherObject->position().xy());
  hit->onContactBegin(strike_);
}

// ------------------------------------------------------------ ChuteMeteore

void ChuteMeteore::describe(Fields& f) { f.add("vitesse", vitesse); }

void ChuteMeteore::onShow() {
  // Velocity is set, not added to, so a meteor shown again starts at the same speed.
  if (Rigidbody* body = object().get<Rigidbody>()) body->setVelocity({0.0f, -vitesse});
}

}  // namespace fm
