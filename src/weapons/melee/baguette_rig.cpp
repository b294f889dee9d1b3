/*
 * Assembles the wand: a root held at the grip, a stick, a star-shaped tip with the trail, and the
 * pools of spells. The wand's origin is its tip, and its (−1, −1) diagonal is the line of fire, so
 * the angles of the stick and the bolt's picture follow from that diagonal. The bolts, crates and
 * teleport projectiles go under a separate holder and are handed to the `Baguette` component,
 * which launches them.
 */
#include "weapons/melee/baguette_rig.h"

#include <cmath>
#include <string>

#include "fighter/destroy_in_time.h"
#include "platform/audio.h"
#include "platform/maths.h"
#include "platform/physics.h"
#include "platform/render.h"
#include "weapons/effects.h"
#include "weapons/melee/baguette.h"
#include "weapons/ranged/firearm.h"
#include "weapons/ranged/teleport.h"
#include "weapons/ranged/teleport_rig.h"
#include "weapons/weapon_parts.h"

namespace fm {

using namespace weapon_mount;
using namespace baguette_rig;

namespace {

using weapon_parts::paint;

// Spells leave along the wand's own (−1, −1) diagonal; a child turned by
// this much has its +y along it.
constexpr float kAlongSpell = 135.0f;

GameObject& bolt(World& w, const WeaponMount& m, GameObject& holder) {
  GameObject& o = child(w, holder, "Eclair");
  o.setTag("arme");
  auto& body = o.add<Rigidbody>();
  body.setMass(0.1f);
  body.setGravityScale(0.0f);
  // A bolt leaves at about 20 units/s with a radius of just 0.14, so it is marked as a bullet to
  // keep it from skipping through thin things between two steps.
  body.setBullet(true);
  body.setConstraints(constraint::kFreezeRotation);
  o.add<CircleCollider>().setRadius(0.14f);
  GameObject& look = child(w, o, "Trait");
  // The picture alone is turned: +y points at 90 degrees, and 90 + 135 = 225 is the direction of
  // (−1, −1). The round collider needs no turn.
  look.setLocalRotation(kAlongSpell);
  paint(look, Shape::Capsule, {0.14f, 0.6f}, {1.0f, 0.25f, 0.2f, 1.0f}, kWeaponOrder + 4);
  GameObject& glow = child(w, look, "Halo");
  paint(glow, Shape::Capsule, {0.3f, 0.8f}, {1.0f, 0.4f, 0.3f, 0.35f}, kWeaponOrder + 3);
  auto& trail = o.add<ParticleEmitter>();
  trail.rate = 50.0f;
  trail.lifetime = 0.3f;
  trail.speed = 0.4f;
  trail.size = 0.16f;
  trail.endSize = 0.02f;
  trail.startColor = {1.0f, 0.3f, 0.2f, 0.8f};
  trail.endColor = {1.0f, 0.8f, 0.3f, 0.0f};
  weapon_effects::buildHit(w, m, o, kBoltDamage, 14.0f);
  // The sparks are a child of the holder, not of the bolt, so hiding the bolt does not hide them.
  o.add<ball>().shootExplosion =
      ObjectRef(weapon_parts::burst(w, holder, "Etincelles", {1.0f, 0.4f, 0.3f, 1.0f}, 16, 18));
  o.add<DestroyInTime>().timeToDesactive = kBoltLife;
  // Pool entries start hidden, since `firstFree` hands out hidden objects.
  o.setActive(false);
  return o;
}

// A loose crate: a barrier for the other side's weapons and shots, and
// carried through portals like any marked object.
GameObject& crate(World& w, const WeaponMount& m, GameObject& holder) {
  GameObject& o = child(w, holder, "caisse");
  auto& body = o.add<Rigidbody>();
  // The wand's impulse on a crate is (−2.8, −2.8), about 3.96 long, so 2 kg leaves at about 2
  // units/s, a tenth of a bolt's speed.
  body.setMass(2.0f);
  body.setAngularDrag(1.0f);
  auto& box = o.add<BoxCollider>();
  box.setSize({0.9f, 0.9f});
  box.setFriction(0.8f);
  paint(o, Shape::Rect, {0.9f, 0.9f}, {0.62f, 0.42f, 0.2f, 1.0f}, kWeaponOrder);
  // Two planks crossed in an X. Their length of 1.1 stays inside the crate's diagonal of about
  // 1.27.
  for (float angle : {45.0f, -45.0f}) {
    GameObject& plank = child(w, o, "Planche");
    plank.setLocalRotation(angle);
    paint(plank, Shape::Rect, {0.12f, 1.1f}, {0.45f, 0.28f, 0.12f, 1.0f}, kWeaponOrder + 1);
  }
  GameObject& rim = child(w, o, "Bord");
  // Drawn behind the crate and 0.1 larger, it shows as an edge 0.05 wide on each side; the
  // collider keeps the 0.9 size.
  paint(rim, Shape::Rect, {1.0f, 1.0f}, {0.35f, 0.22f, 0.1f, 1.0f}, kWeaponOrder - 1);
  o.add<teleportable>();
  weapon_effects::buildHit(w, m, o, kCrateDamage, 6.0f);
  o.add<DestroyInTime>().timeToDesactive = kCrateLife;
  o.setActive(false);
  return o;
}

GameObject& teleportOrb(World& w, const WeaponMount& m, GameObject& holder) {
  GameObject& o = teleport_rig::buildTeleportProjectile(w, m, holder, "teleport", false, kArrival);
  paint(o, Shape::Circle, {0.36f, 0.36f}, {1.0f, 0.3f, 1.0f, 1.0f}, kWeaponOrder + 4);
  GameObject& ring = child(w, o, "Anneau");
  paint(ring, Shape::Circle, {0.6f, 0.6f}, {1.0f, 0.5f, 1.0f, 0.35f}, kWeaponOrder + 3);
  return o;
}

}  // namespace

void buildBaguette(World& w, const WeaponMount& m) {
  const bool red = m.red;
  GameObject& o = weaponRoot(w, m, sideName("Baguette", red));
  // The wand's own (−1, −1) diagonal points at the opponent.
  o.setRotation(red ? -45.0f : 135.0f);
  // Dividing by √2 makes the offset `kLength` long: about (0.92, 0.92), which is 1.3 from the tip,
  // opposite the line of fire.
  const Vec2 grip = Vec2(1.0f, 1.0f) * (kLength / std::sqrt(2.0f));
  weapon_parts::holdAtGrip(o, m, grip, kMass, 4.0f);

  // The stick runs from the tip back to the grip.
  GameObject& stick = child(w, o, "Tige");
  // The extra half turn sends the stick's +y to 45 degrees, from the tip towards the grip.
  stick.setLocalRotation(kAlongSpell + 180.0f);
  auto& box = stick.add<BoxCollider>();
  box.setSize({0.12f, kLength});
  // Moved by half its length, the box runs from 0 at the tip to 1.3 at the grip instead of being
  // centred on the tip.
  box.setOffset({0.0f, kLength * 0.5f});
  paint(stick, Shape::Rect, {0.1f, kLength}, {0.2f, 0.1f, 0.25f, 1.0f}, kWeaponOrder,
        {0.0f, kLength * 0.5f});
  GameObject& band = child(w, stick, "Bague");
  band.setLocalPosition({0.0f, kLength * 0.75f, 0.0f});
  paint(band, Shape::Rect, {0.14f, 0.12f}, {0.95f, 0.8f, 0.3f, 1.0f}, kWeaponOrder + 1);
  weapon_effects::buildHit(w, m, o, kHeldDamage, 8.0f);

  // The tip: a star whose trail announces the next spell.
  GameObject& tip = weaponRoot(w, m, sideName("Baguette", red, true));
  tip.setParent(&o, false);
  // The tip was made as a weapon root of its own, so its position and angle are reset to sit
  // exactly on the wand's origin.
  tip.setLocalPosition({});
  tip.setLocalRotation(0.0f);
  auto& star = tip.add<Sprite>(Shape::Polygon, Vec2(1, 1), Color(1.0f, 0.95f, 0.6f, 1.0f));
  // Ten points 36 degrees apart, starting straight up, alternate between radius 0.26 and 0.11,
  // which gives a star with five arms.
  for (int i = 0; i < 10; ++i) {
    const float a = (90.0f + 36.0f * static_cast<float>(i)) * kDegToRad;
    const float r = i % 2 == 0 ? 0.26f : 0.11f;
    star.points.emplace_back(maths::cos(a) * r, maths::sin(a) * r);
  }
  star.sortingOrder = kWeaponOrder + 2;
  auto& trail = tip.add<ParticleEmitter>();
  trail.rate = 45.0f;
  trail.lifetime = 0.5f;
  trail.speed = 0.8f;
  trail.size = 0.18f;
  trail.endSize = 0.02f;
  trail.gravity = -0.5f;
  trail.endColor = {1.0f, 1.0f, 1.0f, 0.0f};
  trail.sortingOrder = kWeaponOrder + 1;

  // The holder is not a child of the wand, so launched spells do not follow its swings.
  GameObject& holder =
      teleport_rig::poolHolder(w, m, std::string("Sorts") + (red ? "Rouge" : "Bleu"));
  auto& wand = o.add<Baguette>();
  wand.PlayerOneOrTwo = red;
  wand.isBlue = !red;
  wand.maniment = kManiment;
  wand.speed = kSpeed;
  wand.leftJoystick = leftJoystick(w, m);
  wand.rightJoystick = rightJoystick(w, m);
  wand.Baguet = ObjectRef(tip);
  for (int i = 0; i < kBolts; ++i) wand.arrow.emplace_back(bolt(w, m, holder));
  // A crate can stay 300 steps while the cooldown is 100. Crates cast at steps 0 and 100 can both
  // still be out at 200, and a third cast then finds the pool empty.
  for (int i = 0; i < kCrates; ++i) wand.caisse.emplace_back(crate(w, m, holder));
  for (int i = 0; i < kTeleports; ++i) wand.Teleportation.emplace_back(teleportOrb(w, m, holder));
  wand.PowerAbilityAttack = Clip::Laser;
  wand.PowerAbilityShield = Clip::Block;
  wand.PowerAbilityTeleport = Clip::Jump;
}

}  // namespace fm
