/*
 * Assembles the guitar, its painted parts and its three effects, then links them to a Guitarre
 * component. The laser, the blast and the notes are built once as inactive children and used again
 * for each firing: Guitarre activates them, and each carries a DestroyInTime with its own step
 * count. The neck, the box and the strings all run along the guitar's x, while the beam runs along
 * its own y, which Guitarre's placement makes up for.
 */
#include "weapons/ranged/guitar_rig.h"

#include "combat/collision_weapon.h"
#include "fighter/destroy_in_time.h"
#include "platform/audio.h"
#include "platform/physics.h"
#include "platform/render.h"
#include "weapons/effects.h"
#include "weapons/ranged/guitar.h"
#include "weapons/ranged/ranged_rig.h"

namespace fm {

using namespace weapon_mount;
using namespace ranged_rig;

namespace {

constexpr Color kWood{0.78f, 0.42f, 0.16f, 1.0f};
constexpr Color kDarkWood{0.35f, 0.18f, 0.08f, 1.0f};

// The beam along its own y from the guitar: a solid core on a frozen
// body that hurts what it crosses and plays its bounce sound off the
// ground and bounce surfaces.
GameObject& buildLaser(World& w, GameObject& guitar, const WeaponMount& m) {
  using namespace guitar_rig;
  GameObject& laser = child(w, guitar, "Laser");
  // Made inactive before its parts are added, so the beam is not live while it is being built.
  laser.setActive(false);
  // A grappling hook also anchors to objects with this tag, so changing it affects more than the
  // damage rules.
  laser.setTag("arme");
  auto& rb = laser.add<Rigidbody>();
  rb.setGravityScale(0.0f);
  rb.setMass(2.0f);
  // Nothing the beam hits can push or turn it; Guitarre moves it by setting its position and
  // rotation directly.
  rb.setConstraints(constraint::kFreezeAll);
  auto& box = laser.add<BoxCollider>();
  box.setSize({kLaserWidth, kLaserLength});
  // Starts the box 0.3 from the guitar and ends it at the length plus 0.3, the same stretch as the
  // drawn lines below. The two must be changed together.
  box.setOffset({0, kLaserLength * 0.5f + 0.3f});
  // The first pass draws a wide, faint halo and the second a thin, bright core, one sorting step
  // above it.
  for (int layer = 0; layer < 2; ++layer) {
    GameObject& beam = child(w, laser, layer == 0 ? "Halo" : "Rayon");
    auto& line = beam.add<LineRenderer>();
    // Local points let both lines follow the laser object as Guitarre moves it.
    line.useWorldSpace = false;
    line.points = {{0, 0.3f}, {0, kLaserLength + 0.3f}};
    line.startColor = layer == 0 ? Color(1, 0.2f, 0.1f, 0.35f) : Color(1, 0.95f, 0.85f, 1);
    line.endColor = layer == 0 ? Color(1, 0.1f, 0.3f, 0.0f) : Color(1, 0.3f, 0.2f, 0.6f);
    line.startWidth = layer == 0 ? 0.5f : 0.14f;
    line.endWidth = layer == 0 ? 0.3f : 0.08f;
    line.sortingOrder = kWeaponOrder + 8 + layer;
    line.drawingLayer = "Foreground";
  }
  // Separate from Guitarre's follow count, which goes on placing the beam whether or not it is
  // still shown.
  laser.add<DestroyInTime>().timeToDesactive = kLaserSteps;
  weapon_effects::HitPowers hit;
  hit.damage = kLaserDamage;
  hit.weapon = 6.0f;
  hit.head = 12.0f;
  hit.member = 12.0f;
  hit.smallMember = 14.0f;
  weapon_effects::addHit(w, laser, m, hit);
  laser.add<rebondLaser>().ColisionSound = Clip::Clash;
  return laser;
}

// A gust around the guitar that lifts the opponent.
GameObject& buildUpBlast(World& w, GameObject& guitar, const WeaponMount& m) {
  using namespace guitar_rig;
  GameObject& blast = child(w, guitar, "UpSouffle");
  blast.setActive(false);
  // A body of its own keeps the gust off the guitar's own shape.
  blast.add<Rigidbody>().setBodyType(BodyType::Kinematic);
  auto& zone = blast.add<CircleCollider>();
  zone.setRadius(kBlastRadius);
  // A trigger lets bodies enter the gust instead of bumping into its edge.
  zone.setTrigger(true);
  auto& field = blast.add<AreaForceField>();
  // Clears the mask first, so that just the two layers added below are lifted: for a red owner,
  // the blue bodies on layer 8 and the blue side's weapons; for a blue owner, layer 11 and the red
  // ones.
  field.setMask(0);
  field.setAffectsLayer(m.red ? 8 : 11, true);
  field.setAffectsLayer(weaponLayer(!m.red), true);
  field.setAngle(90.0f);
  // The blast is a child of a guitar that turns, so the 90 degrees are taken in world space to
  // keep the lift pointing up.
  field.setUseGlobalAngle(true);
  field.setMagnitude(kBlastLift);
  // The circle is sized by diameter, twice the zone's radius, so the visible gust matches the area
  // that lifts.
  auto& ring = paint(blast, Shape::Circle, {kBlastRadius * 2, kBlastRadius * 2},
                     {0.3f, 1.0f, 0.45f, 0.16f}, -4);
  ring.drawingLayer = "Foreground";
  auto& p = blast.add<ParticleEmitter>();
  p.rate = 120.0f;
  p.lifetime = 0.5f;
  p.speed = 7.0f;
  p.spread = 50.0f;
  p.size = 0.3f;
  p.endSize = 0.05f;
  p.startColor = {0.5f, 1.0f, 0.55f, 0.9f};
  p.endColor = {0.9f, 1.0f, 0.9f, 0.0f};
  p.drawingLayer = "Foreground";
  blast.add<DestroyInTime>().timeToDesactive = kBlastSteps;
  return blast;
}

// Notes that fly out in a fan and hurt what they hit.
GameObject& buildNotes(World& w, GameObject& guitar, const WeaponMount& m) {
  using namespace guitar_rig;
  GameObject& holder = child(w, guitar, "RandomAttackNote");
  holder.setActive(false);
  auto& burst = holder.add<NoteBurst>();
  for (int i = 0; i < kNoteCount; ++i) {
    GameObject& note = child(w, holder, "Note");
    note.setTag("arme");
    auto& rb = note.add<Rigidbody>();
    rb.setMass(0.15f);
    // Reduced gravity lets the notes travel outward before they drop.
    rb.setGravityScale(0.4f);
    note.add<CircleCollider>().setRadius(0.16f);
    // Even notes are violet and odd ones magenta; the stem and hook below use the same colour as
    // their head.
    const Color c = i % 2 ? Color(1, 0.3f, 1, 1) : Color(0.75f, 0.2f, 1, 1);
    paint(note, Shape::Circle, {0.3f, 0.24f}, c, 6);
    paintedChild(w, note, "Hampe", Shape::Rect, {0.05f, 0.45f}, c, {0.13f, 0.22f}, 6);
    paintedChild(w, note, "Crochet", Shape::Rect, {0.16f, 0.05f}, c, {0.2f, 0.42f}, 6, -30.0f);
    weapon_effects::HitPowers hit;
    hit.damage = kNoteDamage;
    hit.head = 6.0f;
    hit.member = 7.0f;
    hit.smallMember = 8.0f;
    weapon_effects::addHit(w, note, m, hit, false);
    // NoteBurst launches only what is in this list, and the place in it sets the angle: the first
    // note leaves lowest on the right, the last lowest on the left.
    burst.notes.emplace_back(note);
  }
  holder.add<DestroyInTime>().timeToDesactive = kNoteSteps;
  return holder;
}

}  // namespace

void buildGuitar(World& w, const WeaponMount& m) {
  using namespace guitar_rig;
  const bool red = m.red;
  GameObject& o = weaponRoot(w, m, sideName("Guitare", red));
  // The neck points along the guitar's x, toward the opponent at first.
  o.setRotation(red ? 180.0f : 0.0f);
  Rigidbody& body = holdInHand(o, m, kMass, 3.0f);
  auto& shape = o.add<BoxCollider>();
  shape.setSize({kNeckEnd, 0.5f});
  // The box runs from the guitar's origin to the end of the neck, so the origin lies at the near
  // end and not in the middle.
  shape.setOffset({kNeckEnd * 0.5f, 0});
  // Body (two rounds), sound hole, neck, head and strings.
  paint(o, Shape::Circle, {0.62f, 0.55f}, kWood, 1, {kBodyAt - 0.12f, 0});
  paintedChild(w, o, "Caisse", Shape::Circle, {0.5f, 0.44f}, kWood, {kBodyAt + 0.28f, 0}, 1);
  paintedChild(w, o, "Rosace", Shape::Circle, {0.18f, 0.18f}, kDarkWood, {kBodyAt + 0.1f, 0}, 2);
  paintedChild(w, o, "Manche", Shape::Rect, {0.75f, 0.1f}, kDarkWood, {kBodyAt + 0.75f, 0}, 2);
  paintedChild(w, o, "Tete", Shape::Rect, {0.2f, 0.17f}, kDarkWood, {kNeckEnd, 0}, 2);
  GameObject& strings = child(w, o, "Cordes");
  auto& line = strings.add<LineRenderer>();
  line.useWorldSpace = false;
  line.points = {{kBodyAt - 0.2f, 0}, {kNeckEnd, 0}};
  line.startColor = line.endColor = {0.95f, 0.95f, 0.9f, 1};
  line.startWidth = line.endWidth = 0.025f;
  line.sortingOrder = kWeaponOrder + 3;
  // The symbol: a note on the guitar's body in the next power's colour.
  GameObject& symbol = paintedChild(w, o, "SymboleUlt", Shape::Circle, {0.2f, 0.16f}, {1, 1, 1, 1},
                                    {kBodyAt - 0.25f, -0.05f}, 4);
  // The stem keeps its dark colour: Guitarre recolours only the sprite on the symbol object
  // itself, not its children.
  paintedChild(w, symbol, "Hampe", Shape::Rect, {0.04f, 0.26f}, {0.1f, 0.1f, 0.1f, 1},
               {0.08f, 0.12f}, 5);

  weapon_effects::HitPowers hit;
  hit.damage = 0.09f;
  // The guitar hurts as a plain weapon as well, apart from its powers; just the damage is set and
  // the other hit values stay at their defaults.
  weapon_effects::addHit(w, o, m, hit);

  auto& g = o.add<Guitarre>();
  setUpFrame(w, m, g, body, kManiment);
  g.symboleUlt = symbol.get<Sprite>();
  // The effects are children of the guitar, yet Guitarre needs these references to place and
  // activate them. A power whose reference is empty still plays its sound and uses up the
  // cooldown.
  g.Laser = ObjectRef(buildLaser(w, o, m));
  g.UpSouffle = ObjectRef(buildUpBlast(w, o, m));
  g.RandomAttackNote = ObjectRef(buildNotes(w, o, m));
}

}  // namespace fm
