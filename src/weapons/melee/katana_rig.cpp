/*
 * Builds the katana for one side: root, body, one collider for blade and grip, the drawn parts,
 * the hidden fire, and finally the katana component that links them. Shapes are laid out for the
 * blue side, and the side factor of 1 or -1 mirrors the tilt and the blade's curve for red. The
 * fire is a single parent object, so katana can light or put out the glow and all flames with one
 * switch.
 */
#include "weapons/melee/katana_rig.h"

#include "combat/collision_weapon.h"
#include "platform/audio.h"
#include "weapons/effects.h"
#include "weapons/melee/blade_parts.h"
#include "weapons/melee/katana.h"

namespace fm {

using namespace weapon_mount;

namespace {

// Flames licking along the blade: a hot glow and three emitters.
GameObject& buildFire(World& w, GameObject& blade) {
  using namespace katana_rig;
  GameObject& fire = child(w, blade, "Feu");
  // Hidden before its children are added; they stay unseen with it until firePower shows the
  // parent.
  fire.setActive(false);
  Sprite& glow =
      blade_parts::addShape(w, fire, "Lueur", Shape::Capsule, {0.42f, kBladeLength + 0.2f},
                            {0.04f, kBladeLength * 0.5f}, {1.0f, 0.45f, 0.1f, 0.45f}, -1);
  glow.drawingLayer = "Foreground";
  // Three emitters 0.75 apart spread the flames over the 2.4 long blade.
  for (float along : {0.5f, 1.25f, 2.0f}) {
    GameObject& flame = child(w, fire, "Flamme");
    flame.setLocalPosition({0.05f, along, 0.0f});
    auto& p = flame.add<ParticleEmitter>();
    p.rate = 70.0f;
    p.lifetime = 0.35f;
    p.speed = 1.6f;
    p.spread = 120.0f;
    p.size = 0.42f;
    p.endSize = 0.05f;
    p.gravity = -5.0f;  // flames rise
    p.startColor = {1.0f, 0.75f, 0.2f, 0.95f};
    p.endColor = {0.9f, 0.15f, 0.05f, 0.0f};
    p.drawingLayer = "Foreground";
  }
  return fire;
}

}  // namespace

void buildKatana(World& w, const WeaponMount& m) {
  using namespace katana_rig;
  const bool red = m.red;
  const float side = red ? -1.0f : 1.0f;
  GameObject& o = weaponRoot(w, m, sideName("Katana", red));
  // Blue leans by -30 degrees, red by +30.
  o.setRotation(-kTilt * side);

  auto& body = blade_parts::addBody(o, {kMass, 2.0f, 0.0f});
  auto& box = o.add<BoxCollider>();
  box.setSize({0.14f, kBladeLength + kGripLength});
  // One box spans both parts: 2.9 long and centred at y 0.95, it runs from -0.5, the end of the
  // grip, to 2.4, the tip.
  box.setOffset({0.0f, (kBladeLength - kGripLength) * 0.5f});
  blade_parts::holdInHand(o, m);

  // The blade bows a little toward its back edge.
  Sprite& blade = blade_parts::addShape(w, o, "Lame", Shape::Polygon, {1, 1}, {0, 0},
                                        {0.86f, 0.88f, 0.92f, 1}, 1);
  const float L = kBladeLength;
  // The outline goes up one edge to the tip at y = L and back down the other. Every x carries the
  // side factor, so a new point needs it too or the red blade will be bent out of shape.
  blade.points = {{-0.06f * side, 0.1f}, {-0.02f * side, L * 0.5f}, {0.06f * side, L * 0.92f},
                  {0.14f * side, L},     {0.1f * side, L * 0.8f},   {0.07f * side, L * 0.5f},
                  {0.06f * side, 0.1f}};
  Sprite& edge = blade_parts::addShape(w, o, "Hamon", Shape::Polygon, {1, 1}, {0, 0},
                                       {0.97f, 0.98f, 1.0f, 1}, 2);
  edge.points = {{0.03f * side, 0.12f},     {0.06f * side, L * 0.5f},  {0.1f * side, L * 0.82f},
                 {0.12f * side, L * 0.95f}, {0.06f * side, L * 0.82f}, {0.02f * side, L * 0.5f}};
  blade_parts::addShape(w, o, "Tsuba", Shape::Circle, {0.34f, 0.14f}, {0, 0.04f},
                        {0.2f, 0.18f, 0.15f, 1}, 3);
  blade_parts::addShape(w, o, "Tsuka", Shape::Rect, {0.12f, kGripLength}, {0, -kGripLength * 0.5f},
                        {0.15f, 0.1f, 0.25f, 1}, 2);
  // Wrappings slightly wider than the grip, 0.13 against 0.12, so that their slanted ends show.
  for (float y : {-0.12f, -0.26f, -0.4f})
    blade_parts::addShape(w, o, "Ito", Shape::Rect, {0.13f, 0.04f}, {0, y}, {0.85f, 0.8f, 0.7f, 1},
                          3, 30.0f);
  Sprite& cue = blade_parts::addCue(w, o, "symboleUlt", {0.0f, -kGripLength - 0.06f}, 0.2f);
  GameObject& fire = buildFire(w, o);

  weapon_effects::addHit(w, o, m, {kDamage, 3.0f, 10.0f, 12.0f, 15.0f});

  auto& k = o.add<katana>();
  k.PlayerOneOrTwo = red;
  k.isBlue = !red;
  // The same body that was given the mass above.
  k.rb = &body;
  k.maniment = kManiment;
  // The parent of the flames, not one emitter: katana toggles the whole effect through it.
  k.fire = ObjectRef(fire);
  k.symboleUlt = &cue;
  k.leftJoystick = leftJoystick(w, m);
  k.rightJoystick = rightJoystick(w, m);
  k.PowerAbility = Clip::Laser;
}

}  // namespace fm
