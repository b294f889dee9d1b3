/*
 * Assembles one side's portal gun and its two portals, then wires them together. The gun is built
 * first, hinged at its grip, drawn and given its hit parts. The portals are then created hidden
 * under a separate pool object and linked to each other. The gun component comes last, because it
 * stores references to both portals and to the light sprite made on the way.
 */
#include "weapons/ranged/portal_gun_rig.h"

#include "platform/audio.h"
#include "platform/physics.h"
#include "platform/render.h"
#include "weapons/effects.h"
#include "weapons/ranged/portal_gun.h"
#include "weapons/weapon_parts.h"

namespace fm {

using namespace weapon_mount;

namespace {

using namespace portal_gun_rig;
using weapon_parts::paint;

constexpr int kPortalLayer = 20;  // the body meets only scenery
constexpr int kReachLayer = 0;    // the trigger meets every fighter
constexpr int kPortalOrder = 5;   // behind the fighters

// Returns a portal that is complete except for its partner: AutrePortal can only be set by the
// caller, once both portals exist.
GameObject& buildPortal(World& w, GameObject& pool, const char* name, Color c) {
  GameObject& o = w.create(name, &pool);
  o.setActive(false);
  o.setLayer(kPortalLayer);
  auto& body = o.add<Rigidbody>();
  body.setMass(kPortalMass);
  body.setGravityScale(0.0f);
  // With no gravity, drag alone ends the flight: a shot of 10 on 0.5 kg starts at 20 units/s, and
  // 20 / 2.2 gives about 9.1 units of travel.
  body.setDrag(kPortalDrag);
  // Keeps the oval upright when the body bumps into scenery.
  body.setConstraints(constraint::kFreezeRotation);
  auto& solid = o.add<CircleCollider>();
  solid.setRadius(kPortalSolidRadius);
  solid.setFriction(1.0f);

  // The trigger needs its own object because a layer belongs to a whole object, and the solid body
  // must stay on another one. It reaches 0.55 units beyond the solid circle.
  GameObject& reach = w.create("Zone", &o);
  reach.setLayer(kReachLayer);
  auto& trigger = reach.add<CircleCollider>();
  trigger.setRadius(kPortalReach);
  trigger.setTrigger(true);

  // An upright oval door facing its flight, with a swirl inside.
  paint(o, Shape::Circle, {1.05f, 2.0f}, c, kPortalOrder);
  GameObject& inner = child(w, o, "Coeur");
  // A darkened version of the door colour: the first blue portal's {0.1, 0.45, 1.0} becomes
  // {0.025, 0.1125, 0.3}.
  paint(inner, Shape::Circle, {0.72f, 1.65f}, Color(c.r * 0.25f, c.g * 0.25f, c.b * 0.3f, 0.9f),
        kPortalOrder + 1);
  GameObject& swirl = child(w, o, "Tourbillon");
  auto& p = swirl.add<ParticleEmitter>();
  p.rate = 30.0f;
  p.lifetime = 0.5f;
  p.speed = 0.9f;
  p.size = 0.16f;
  p.endSize = 0.02f;
  p.startColor = c.withAlpha(0.9f);
  p.endColor = {1.0f, 1.0f, 1.0f, 0.0f};
  // Drawing order runs door 5, inside 6, swirl 7, film 8, bar 9, so the closed look covers the
  // swirl.
  p.sortingOrder = kPortalOrder + 2;

  // Closed: a grey film and a bar across the door.
  GameObject& closed = child(w, o, "PortalFermer");
  paint(closed, Shape::Circle, {0.8f, 1.7f}, {0.3f, 0.3f, 0.34f, 0.92f}, kPortalOrder + 3);
  GameObject& bar = child(w, closed, "Barre");
  bar.setLocalRotation(35.0f);
  paint(bar, Shape::Rect, {0.14f, 1.7f}, {0.85f, 0.85f, 0.9f, 1.0f}, kPortalOrder + 4);
  // The bar is a child of the film, so this one switch hides or shows both.
  closed.setActive(false);

  auto& portal = o.add<Portal>();
  portal.timeToDesactive = kPortalLife;
  portal.PortalFermer = ObjectRef(closed);
  portal.PowerAbility1 = Clip::Jump;
  return o;
}

}  // namespace

void buildPortalGun(World& w, const WeaponMount& m) {
  const bool red = m.red;
  GameObject& o = weaponRoot(w, m, sideName("PortalGun", red));
  // The barrel points at the opponent along the gun's −x; the grip sits
  // in the hand.
  o.setRotation(red ? 0.0f : 180.0f);
  // The origin is the muzzle, so the grip point lies a full barrel length along +x.
  weapon_parts::holdAtGrip(o, m, {kBarrelLength, 0.0f}, kMass, kAngularDrag);
  auto& box = o.add<BoxCollider>();
  box.setSize({kBarrelLength, kBarrelHeight});
  // Half a length of offset makes the box span x = 0 to 1.25, from muzzle to grip. The shell's
  // pivot below uses the same shift, so the drawing and the collider must change together.
  box.setOffset({kBarrelLength * 0.5f, 0.0f});

  const Color shell{0.92f, 0.93f, 0.96f, 1.0f};
  const Color accent = red ? Color(0.75f, 0.15f, 0.1f, 1.0f) : Color(0.1f, 0.3f, 0.8f, 1.0f);
  paint(o, Shape::Capsule, {kBarrelLength, kBarrelHeight}, shell, kWeaponOrder).pivot = {
      kBarrelLength * 0.5f, 0.0f};
  {
    GameObject& stripe = child(w, o, "Bande");
    paint(stripe, Shape::Rect, {kBarrelLength * 0.6f, 0.08f}, accent, kWeaponOrder + 1).pivot = {
        kBarrelLength * 0.55f, 0.0f};
    GameObject& grip = child(w, o, "Poignee");
    grip.setLocalPosition({kBarrelLength - 0.2f, -0.2f, 0.0f});
    paint(grip, Shape::Rect, {0.16f, 0.34f}, {0.2f, 0.2f, 0.24f, 1.0f}, kWeaponOrder - 1);
    // No position is set: the muzzle ring belongs at the gun's origin.
    GameObject& muzzle = child(w, o, "Bouche");
    paint(muzzle, Shape::Circle, {0.2f, 0.42f}, accent, kWeaponOrder + 2);
  }
  GameObject& light = child(w, o, "Voyant");
  light.setLocalPosition({kBarrelLength * 0.55f, 0.0f, 0.0f});
  auto& cue = paint(light, Shape::Circle, {0.2f, 0.2f}, kBlueReadyColor, kWeaponOrder + 3);

  weapon_effects::buildHit(w, m, o, kDamage, kChoc);

  // The pair waits hidden under the side's pool at the scene root, so a
  // portal stays where it came to rest while the fighter moves on.
  GameObject& pool = w.create(red ? "PortalRouge" : "PortalBleu");
  const Color* colors = red ? kRedPortals : kBluePortals;
  GameObject& first = buildPortal(w, pool, red ? "PortalR1" : "PortalB1", colors[0]);
  GameObject& second = buildPortal(w, pool, red ? "PortalR2" : "PortalB2", colors[1]);
  // Each portal refers to the other. The lookups cannot be null, since buildPortal adds a Portal
  // to every object it returns.
  first.get<Portal>()->AutrePortal = ObjectRef(second);
  second.get<Portal>()->AutrePortal = ObjectRef(first);

  auto& gun = o.add<PortalGun>();
  gun.PlayerOneOrTwo = red;
  gun.isBlue = !red;
  gun.maniment = kManiment;
  gun.Speed = kSpeed;
  // Negative x is the barrel's direction in the gun's own axes, so the same value serves both
  // sides.
  gun.BulletSpeed = {-kSpeed, 0.0f};
  gun.leftJoystick = leftJoystick(w, m);
  gun.rightJoystick = rightJoystick(w, m);
  gun.SuperBullet1 = ObjectRef(first);
  gun.SuperBullet2 = ObjectRef(second);
  gun.PowerAbility1 = Clip::Laser;
  gun.PowerAbility2 = Clip::Laser;
  gun.cue = &cue;
}

}  // namespace fm
