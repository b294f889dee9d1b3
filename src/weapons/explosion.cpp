/*
 * Builds reusable blasts and runs them: each show resets the size and collider, each fixed step
 * enlarges the blast, and the first matching touch switches its collider off and holds the growth.
 * Blasts are built hidden and restarted by hiding and showing them again. Pools hand out members
 * that are switched off, so hiding a blast is what returns it to its pool.
 */
#include "weapons/explosion.h"

#include "combat/collision_weapon.h"
#include "fighter/destroy_in_time.h"
#include "platform/fields.h"
#include "weapons/weapon_mount.h"

namespace fm {

namespace {

constexpr int kBlueBodyLayer = 8;
constexpr int kRedBodyLayer = 11;
constexpr int kPauseAfterTouch = 200;

}  // namespace

void explosion::describe(Fields& f) {
  f.add("collision", collision);
  f.add("STOP", STOP);
  f.add("timeToReset", timeToReset);
  f.add("taille", taille);
}

void explosion::onCreate() {
  collision = object().get<CircleCollider>();
  // Growth overwrites `taille`, so the starting size is kept apart for onShow to restore.
  startTaille_ = taille;
  created_ = true;
}

void explosion::onShow() {
  // A show that comes before creation has no recorded starting size to restore.
  if (!created_) return;
  taille = startTaille_;
  STOP = false;
  timeToReset = 0;
  if (CircleCollider* c = collision.get()) c->setEnabled(true);
}

void explosion::onFixedStep() {
  // The pause set by a touch runs from 200 down to 1, which takes 199 steps; growth then resumes,
  // but the collider stays off until the next show.
  if (timeToReset >= 2) {
    --timeToReset;
    return;
  }
  // The scale is applied before it grows, so a starting size of 1 shows 1, 2, 3 on successive
  // steps.
  object().setLocalScale({taille, taille, taille});
  taille += 1.0f;
}

void explosion::touched(int layer, bool trigger) {
  // Only the first matching touch counts until onShow clears the flag.
  if (STOP) return;
  const bool fighter = layer == kBlueBodyLayer || layer == kRedBodyLayer;
  // A trigger also stops on the neutral layer: ghost-like bodies pass
  // through it without being shoved.
  if (!fighter && !(trigger && layer == weapon_mount::kNeutralLayer)) return;
  if (CircleCollider* c = collision.get()) c->setEnabled(false);
  STOP = true;
  timeToReset = kPauseAfterTouch;
}

void explosion::onTriggerEnter(const Contact& c) { touched(c.otherLayer(), true); }

void explosion::onContactBegin(const Contact& c) { touched(c.otherLayer(), false); }

void BombEffector::describe(Fields& f) { f.add("Effet", Effet); }

void BombEffector::onShow() {
  if (GameObject* o = Effet.get()) o->setActive(true);
}

namespace weapon_effects {

GameObject& buildExplosion(World& w, const std::string& name, const ExplosionLook& look,
                           const Ref<barre>& opposingBar, const Ref<Rigidbody>& opposingBody) {
  GameObject& o = w.create(name);
  // Hidden while it is put together; setOff shows it when needed.
  o.setActive(false);
  // An explicit layer, 0 included, wins over both the neutral and the side's weapon layer.
  if (look.layer >= 0)
    o.setLayer(look.layer);
  else
    o.setLayer(look.neutral ? weapon_mount::kNeutralLayer : weapon_mount::weaponLayer(look.red));
  o.setTag("arme");

  auto& body = o.add<Rigidbody>();
  body.setBodyType(BodyType::Kinematic);
  auto& circle = o.add<CircleCollider>();
  circle.setRadius(look.radius);

  auto& fill =
      o.add<Sprite>(Shape::Circle, Vec2(look.radius * 2.0f, look.radius * 2.0f), look.core);
  fill.sortingOrder = weapon_mount::kWeaponOrder + 10;
  fill.drawingLayer = "Foreground";
  {
    // Wider than the fill and sorted one below it, so only its edge shows as a ring: with radius
    // 1, the widths are 2.6 and 2.
    GameObject& rim = weapon_mount::child(w, o, "Onde");
    auto& s =
        rim.add<Sprite>(Shape::Circle, Vec2(look.radius * 2.6f, look.radius * 2.6f), look.rim);
    s.sortingOrder = weapon_mount::kWeaponOrder + 9;
    s.drawingLayer = "Foreground";
  }
  {
    GameObject& fire = weapon_mount::child(w, o, "Flammes");
    auto& p = fire.add<ParticleEmitter>();
    p.burst = 24;
    p.rate = 0.0f;
    p.lifetime = 0.45f;
    p.speed = 7.0f;
    p.size = 0.5f;
    p.endSize = 0.08f;
    p.gravity = -2.0f;  // smoke rises
    p.startColor = look.core;
    p.endColor = {0.25f, 0.22f, 0.2f, 0.0f};
    p.drawingLayer = "Foreground";
  }

  auto& blast = o.add<explosion>();
  blast.taille = look.startScale;
  o.add<DestroyInTime>().timeToDesactive = look.lifetime;

  // A neutral blast gets no hit component, so the side, damage and target values are not used for
  // it.
  if (!look.neutral) {
    auto& hit = o.add<CollisionWeapon>();
    hit.BlueObject = !look.red;
    hit.RedObject = look.red;
    hit.DAMAGE = look.damage;
    hit.chocpowerTete = hit.chocpowerMember = hit.chocpowerSmallMember = look.knockBack;
    // Weapons get half the knock-back: 20 against bodies means 10 against a weapon.
    hit.chocpowerWeapon = look.knockBack * 0.5f;
    hit.AutreJoueur = opposingBar;
    hit.CorpsDeAutreStick = opposingBody;
    hit.CoupStickman1 = hit.CoupStickman2 = hit.CoupStickman3 = Clip::Hit;
  }
  return o;
}

// The blast is moved while hidden, so it reappears already in place, and hiding it first restarts
// one that is still running.
void setOff(GameObject& blast, Vec2 at, float rotation) {
  blast.setActive(false);
  blast.setPosition(at);
  blast.setRotation(rotation);
  blast.setActive(true);
}

// Finding a member does not reserve it: until the caller shows it, the next call returns the same
// one. Null means that every member is in use or gone.
GameObject* firstFree(std::span<ObjectRef> pool) {
  for (ObjectRef& r : pool)
    if (GameObject* o = r.get(); o && !o->activeSelf()) return o;
  return nullptr;
}

// A member's own switch cannot make it appear under a hidden parent, so the parent is opened
// first. Members sharing a parent open it once; those without a parent need nothing.
void openPool(std::span<ObjectRef> pool) {
  for (ObjectRef& r : pool)
    if (GameObject* o = r.get(); o && o->parent() && !o->parent()->activeSelf())
      o->parent()->setActive(true);
}

}  // namespace weapon_effects

}  // namespace fm
