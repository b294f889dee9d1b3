/*
 * Assembles the scythe on a fighter's mount and wires it for its Faux component. buildFaux makes
 * the root, body and colliders, then the drawn shapes, the hit and the sent circle, and adds Faux
 * last because it takes references to pieces that must already exist. The circle is a hidden child
 * holding a trigger, a pull field and a rim; FauxCercle gets both the trigger and the rim so that
 * the drawing can follow the radius. The two sides share one path and differ in names, layers,
 * colours and a mirrored x.
 */
#include "weapons/melee/faux_rig.h"

#include "combat/collision_weapon.h"
#include "platform/audio.h"
#include "weapons/effects.h"
#include "weapons/melee/blade_parts.h"
#include "weapons/melee/faux.h"

namespace fm {

using namespace weapon_mount;

namespace {

constexpr int kBlueBodyLayer = 8;
constexpr int kRedBodyLayer = 11;

GameObject& buildCircle(World& w, GameObject& scythe, const WeaponMount& m) {
  GameObject& o = child(w, scythe, m.red ? "FauxCercle2" : "FauxCercle1");
  o.setActive(false);
  o.setTag("arme");
  auto& circle = o.add<CircleCollider>();
  circle.setTrigger(true);
  // The circle starts closed; the rig gives it no size of its own.
  circle.setRadius(0.0f);
  auto& field = o.add<RadialForceField>();
  // The mask is emptied before one layer is added, so a red scythe's circle pulls layer 8 alone
  // and a blue one's layer 11 alone. Without the clearing, layers set by default could be pulled
  // too.
  field.setMask(0u);
  field.setAffectsLayer(m.red ? kBlueBodyLayer : kRedBodyLayer, true);
  field.setMagnitude(faux_rig::kCirclePull);
  auto& rim = o.add<LineRenderer>();
  // The rim's points are read in the circle's own frame, so the rim moves with the circle.
  rim.useWorldSpace = false;
  rim.startColor = rim.endColor =
      m.red ? Color(1.0f, 0.85f, 0.4f, 0.75f) : Color(0.55f, 0.9f, 1.0f, 0.75f);
  rim.startWidth = rim.endWidth = 0.14f;
  rim.sortingOrder = kWeaponOrder + 12;
  rim.drawingLayer = "Foreground";
  auto& closer = o.add<FauxCercle>();
  closer.Cercle = &circle;
  closer.Bord = &rim;
  return o;
}

}  // namespace

void buildFaux(World& w, const WeaponMount& m) {
  using namespace faux_rig;
  const bool red = m.red;
  const float side = red ? -1.0f : 1.0f;  // the blade faces the opponent
  GameObject& o = weaponRoot(w, m, sideName("Faux", red));
  o.setRotation(-kTilt * side);

  auto& body = blade_parts::addBody(o, {kMass, 2.0f, 0.0f});
  auto& handle = o.add<BoxCollider>();
  handle.setSize({kHandleWidth, kHandleLength});
  // The hand is the origin: the centre lies at 1.25 - 0.35 = 0.9, so the handle runs from -0.35 to
  // 2.15.
  handle.setOffset({0.0f, kHandleLength * 0.5f - kGripBelow});
  auto& edge = o.add<BoxCollider>();
  edge.setSize({1.2f, 0.35f});
  // The cutting box is centred at height 2.5 - 0.35 - 0.15 = 2.0, just under the handle's top, and
  // shifted toward the side the blade faces.
  edge.setOffset({0.55f * side, kHandleLength - kGripBelow - 0.15f});
  blade_parts::holdInHand(o, m);

  const float top = kHandleLength - kGripBelow;
  Sprite& shaft =
      blade_parts::addShape(w, o, "Manche", Shape::Rect, {kHandleWidth, kHandleLength},
                            {0, kHandleLength * 0.5f - kGripBelow}, {0.3f, 0.22f, 0.16f, 1}, 0);
  Sprite& blade = blade_parts::addShape(w, o, "Lame", Shape::Polygon, {1, 1}, {0, top},
                                        {0.78f, 0.8f, 0.86f, 1}, 2);
  blade.points = {{0.0f, 0.1f},           {0.5f * side, 0.12f},   {1.05f * side, -0.05f},
                  {1.45f * side, -0.45f}, {0.95f * side, -0.22f}, {0.45f * side, -0.16f},
                  {0.0f, -0.12f}};
  Sprite& edgeLine = blade_parts::addShape(w, o, "Fil", Shape::Polygon, {1, 1}, {0, top},
                                           {0.95f, 0.96f, 1.0f, 1}, 3);
  edgeLine.points = {{0.45f * side, -0.16f},
                     {0.95f * side, -0.22f},
                     {1.45f * side, -0.45f},
                     {0.9f * side, -0.28f},
                     {0.45f * side, -0.2f}};
  Sprite& collar = blade_parts::addShape(w, o, "Collier", Shape::Rect, {0.2f, 0.3f}, {0, top},
                                         {0.22f, 0.2f, 0.22f, 1}, 4);
  Sprite& cue = blade_parts::addCue(w, o, "symboleUlt", {0.0f, top - 0.6f});
  for (Sprite* s : {&shaft, &blade, &edgeLine, &collar, &cue}) s->object().setTag("arme");

  CollisionWeapon& hit = weapon_effects::addHit(w, o, m, {kDamage, 3.5f, 11.0f, 13.0f, 16.0f});
  if (GameObject* spark = hit.collision.get()) spark->setTag("arme");
  GameObject& circle = buildCircle(w, o, m);

  auto& scythe = o.add<Faux>();
  scythe.PlayerOneOrTwo = red;
  scythe.isBlue = !red;
  scythe.rb = &body;
  scythe.maniment = kManiment;
  scythe.ObjectEnvoi = ObjectRef(circle);
  scythe.symboleUlt = &cue;
  scythe.PlayerParent = m.root;
  // The arm's name depends on the side. If the root or the arm is not found, Bras stays empty.
  if (GameObject* root = m.root.get())
    if (GameObject* arm = root->descendant(red ? "bras (3)" : "bras"))
      scythe.Bras = arm->get<Rigidbody>();
  scythe.leftJoystick = leftJoystick(w, m);
  scythe.rightJoystick = rightJoystick(w, m);
  scythe.PowerAbility = Clip::Laser;
}

}  // namespace fm
