/*
 * Builds the brush, its bristles and a separate ink pool holding one blob and a few bars, then
 * wires them together. The parts are made before the components that refer to them, so the brush
 * comes last, when the blob, trail and bristles exist. Blob and bars start inactive and are
 * switched on by the throw and by the blob's outcome.
 */
#include "weapons/ranged/pinceau_rig.h"

#include "fighter/destroy_in_time.h"
#include "fighter/player_direction.h"
#include "platform/audio.h"
#include "platform/physics.h"
#include "platform/render.h"
#include "weapons/effects.h"
#include "weapons/ranged/pinceau.h"
#include "weapons/weapon_parts.h"

namespace fm {

using namespace weapon_mount;
using namespace pinceau_rig;
using weapon_parts::paint;

namespace {

GameObject& bar(World& w, const WeaponMount& m, GameObject& pool) {
  GameObject& o = child(w, pool, "solidEncre");
  auto& body = o.add<Rigidbody>();
  body.setMass(kBarMass);
  body.setAngularDrag(1.0f);
  // Collider and sprite are one unit wide, so the local scale set by placeBar is directly the
  // bar's size in the pool's space.
  o.add<BoxCollider>().setSize({1.0f, 1.0f});
  paint(o, Shape::Rect, {1.0f, 1.0f}, {0, 0, 0, 1}, kWeaponOrder);
  // The crate: a plank across the ink.
  GameObject& crate = child(w, o, "Caisse");
  crate.setLocalRotation(45.0f);
  auto& box =
      paint(crate, Shape::Rect, {0.16f, 1.3f}, {0.1f, 0.1f, 0.15f, 0.45f}, kWeaponOrder + 1);
  // The steel bar: a light seam along the beam.
  GameObject& steel = child(w, o, "barAcier");
  auto& seam =
      paint(steel, Shape::Rect, {1.0f, 0.18f}, {0.45f, 0.47f, 0.52f, 1.0f}, kWeaponOrder + 1);
  weapon_effects::buildHit(w, m, o, kBarDamage, 10.0f);
  auto& shape = o.add<solidEncre>();
  // Both looks exist on every bar; placeBar draws one and hides the other each time the bar is
  // used.
  shape.Box = &box;
  shape.barAcier = &seam;
  o.add<DestroyInTime>().timeToDesactive = kBarLife;
  // An inactive bar is one the pool can hand out.
  o.setActive(false);
  return o;
}

}  // namespace

void buildPinceau(World& w, const WeaponMount& m) {
  const bool red = m.red;
  const Color side = red ? Color(1, 1, 0, 1) : Color(0, 1, 1, 1);
  GameObject& o = weaponRoot(w, m, sideName("Pinceau", red));
  o.setRotation(red ? 90.0f : -90.0f);
  // The origin is at the bristles and the grip lies kLength below it, so a blob thrown from the
  // brush's own position leaves from the bristles.
  Rigidbody& body = weapon_parts::holdAtGrip(o, m, {0.0f, -kLength}, kMass, 4.0f);
  auto& handle = o.add<BoxCollider>();
  handle.setSize({0.14f, kLength});
  // Shifted by half its length, the box covers the handle from 0 down to -1.2.
  handle.setOffset({0.0f, -kLength * 0.5f});
  paint(o, Shape::Rect, {0.1f, kLength * 0.8f}, {0.55f, 0.35f, 0.18f, 1.0f}, kWeaponOrder,
        {0.0f, -kLength * 0.55f});
  GameObject& ferrule = child(w, o, "Virole");
  ferrule.setLocalPosition({0.0f, -0.22f, 0.0f});
  paint(ferrule, Shape::Rect, {0.16f, 0.16f}, {0.75f, 0.75f, 0.8f, 1.0f}, kWeaponOrder + 1);
  weapon_effects::buildHit(w, m, o, 0.05f, 8.0f);
  // The leash: a rope from the bristles to what the ink caught.
  auto& leash = o.add<DistanceJoint>();
  // The rope only limits the greatest distance, so the caught body may come closer freely. It
  // stays disabled until the blob catches something.
  leash.setMaxDistanceOnly(true);
  leash.setEnabled(false);

  // The bristles: their colour and trail show the charge.
  GameObject& tip = weaponRoot(w, m, sideName("Pinceau", red, true));
  // The bristles are made as a root of their own, so their local place and angle are zeroed after
  // parenting to bring them onto the brush's origin.
  tip.setParent(&o, false);
  tip.setLocalPosition({});
  tip.setLocalRotation(0.0f);
  auto& bristles = paint(tip, Shape::Capsule, {0.22f, 0.36f}, side, kWeaponOrder + 2);
  auto& trail = tip.add<ParticleEmitter>();
  trail.rate = 35.0f;
  trail.lifetime = 0.45f;
  trail.speed = 0.5f;
  trail.size = 0.16f;
  trail.endSize = 0.03f;
  trail.gravity = 2.0f;  // drips
  trail.startColor = side;
  trail.endColor = side.withAlpha(0.0f);

  // The ink pool: the blob and the bars it makes.
  GameObject& pool = w.create(red ? "EncreRouge" : "EncreBleu");
  pool.setLayer(weaponLayer(red));
  GameObject& blob = child(w, pool, "Encre");
  auto& blobBody = blob.add<Rigidbody>();
  blobBody.setMass(kBlobMass);
  blobBody.setGravityScale(kBlobGravity);
  // Continuous collision keeps the fast blob from passing through thin bodies between two steps.
  blobBody.setBullet(true);
  blob.add<CircleCollider>().setRadius(0.22f);
  paint(blob, Shape::Circle, {0.44f, 0.44f}, side, kWeaponOrder + 3);
  auto& line = blob.add<LineRenderer>();
  line.setPointCount(2);
  line.startColor = side;
  line.endColor = side;
  line.startWidth = 0.16f;
  line.endWidth = 0.1f;
  line.sortingOrder = kWeaponOrder - 1;
  // A blob still flying becomes a crate at step 30, so this life of 100 mainly bounds the leash.
  blob.add<DestroyInTime>().timeToDesactive = kBlobLife;
  auto& ink = blob.add<Encre>();
  ink.encreOrigin = ObjectRef(tip);
  ink.Pinceau = ObjectRef(o);
  ink.Isblue = !red;
  // Without a steering object Dir stays empty, and a leash then holds its catch but adds no pull.
  if (GameObject* steering = m.steering.get()) ink.Dir = steering->get<PlayerDirection>();
  for (int i = 0; i < kBars; ++i) ink.Solid.emplace_back(bar(w, m, pool));
  ink.PowerAbilityLink = Clip::Pluck;
  ink.PowerAbilitySolid = Clip::Block;
  ink.PowerAbilityCaisse = Clip::Clash;
  blob.setActive(false);

  auto& brush = o.add<Pinceau>();
  brush.PlayerOneOrTwo = red;
  // Two separate fields, one inherited and one of the brush's own, must agree on the side;
  // sideColor reads IsBlue.
  brush.isBlue = !red;
  brush.IsBlue = !red;
  brush.speed = kSpeed;
  brush.rb = &body;
  brush.leftJoystick = leftJoystick(w, m);
  brush.rightJoystick = rightJoystick(w, m);
  brush.ImageIsReady = &bristles;
  brush.TrailBaguette = &trail;
  brush.Encre = ObjectRef(blob);
  brush.PowerAbility = Clip::Jump;
}

}  // namespace fm
