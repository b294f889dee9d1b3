/*
 * Assembles the shield, its hinge to the hand and the shock wave it launches, then hands the
 * pieces to one Bouclier component. The shield is turned and placed before it is hinged, because
 * the grip point depends on its rotation. The wave is made once, as a hidden child with a body and
 * hits of its own, and Bouclier::firePower shows and throws that same object at each launch.
 */
#include "weapons/melee/bouclier_rig.h"

#include "fighter/destroy_in_time.h"
#include "platform/audio.h"
#include "platform/physics.h"
#include "platform/render.h"
#include "weapons/effects.h"
#include "weapons/melee/bouclier.h"

namespace fm {

using namespace weapon_mount;

void buildBouclier(World& w, const WeaponMount& m) {
  using namespace bouclier_rig;
  const bool red = m.red;
  GameObject& o = weaponRoot(w, m, sideName("Bouclier", red));
  o.setRotation(red ? 180.0f : 0.0f);
  // Places the shield so that its grip point falls on the hand. With the hand at (2, 1), blue's
  // grip offset is (-0.3, 0) and the shield goes to (2.3, 1); red, turned by 180 degrees, goes to
  // (1.7, 1).
  if (GameObject* hand = m.steering.get())
    o.setPosition(hand->position().xy() - o.toWorldDirection({kGrip, 0.0f}));

  auto& body = melee_parts::addHeldBody(o, kMass, 3.0f);
  o.add<BoxCollider>().setSize(kSize);
  const Color side = red ? Color(0.75f, 0.15f, 0.1f, 1.0f) : Color(0.15f, 0.35f, 0.8f, 1.0f);
  // The rim is 0.08 larger than the face each way and sorted under it, so 0.04 shows all round.
  auto& rim =
      o.add<Sprite>(Shape::Capsule, kSize + Vec2(0.08f, 0.08f), Color(0.55f, 0.55f, 0.6f, 1));
  rim.sortingOrder = kWeaponOrder;
  auto& face = o.add<Sprite>(Shape::Capsule, kSize, side);
  face.sortingOrder = kWeaponOrder + 1;
  {
    GameObject& band = child(w, o, "Bande");
    auto& b =
        band.add<Sprite>(Shape::Rect, Vec2(kSize.x * 0.9f, 0.12f), Color(0.85f, 0.8f, 0.5f, 1));
    b.sortingOrder = kWeaponOrder + 2;
  }
  // The boss in the middle is the ready cue.
  GameObject& boss = child(w, o, "Umbo");
  boss.setLocalPosition({0.06f, 0.0f, 0.0f});
  auto& ring = boss.add<Sprite>(Shape::Circle, Vec2(0.4f, 0.4f), Color(0.08f, 0.08f, 0.1f, 1.0f));
  ring.sortingOrder = kWeaponOrder + 3;
  GameObject& light = child(w, boss, "Lumiere");
  // White only until weaponSetUp draws the first power and paints this sprite in its colour.
  auto& cue = light.add<Sprite>(Shape::Circle, Vec2(0.28f, 0.28f), Color(1, 1, 1, 1));
  cue.sortingOrder = kWeaponOrder + 4;
  // The same grip point as in the placing above, so the hinge has no gap to pull shut at the
  // start.
  melee_parts::holdAt(o, m.steering.get(), {kGrip, 0.0f});
  weapon_effects::addHit(w, o, m, kRim);

  // The shock wave: an arc that travels along its own +y.
  GameObject& wave = w.create("OndeDeChoc", &o);
  wave.setActive(false);
  wave.setLayer(o.layer());
  wave.setTag("arme");
  {
    auto& wb = wave.add<Rigidbody>();
    wb.setMass(kWaveMass);
    wb.setGravityScale(0.0f);
    // The launch impulse of 60 on a mass of 3 gives 20 units per second. At a step of 0.02 s that
    // is 0.4 per step, more than the box's depth of 0.3, so without continuous collision the wave
    // could skip past thin things.
    wb.setBullet(true);
    auto& box = wave.add<BoxCollider>();
    box.setSize({1.6f, 0.3f});
    box.setFriction(0.0f);
    const Color glow = red ? Color(1.0f, 0.75f, 0.3f, 0.85f) : Color(0.5f, 0.95f, 1.0f, 0.85f);
    auto& arc = wave.add<LineRenderer>();
    // The points are in the wave's own frame, so the arc moves and turns with its body; the
    // middle, at y = 0.15, leads and the tips trail at -0.25.
    arc.useWorldSpace = false;
    arc.points = {
        {-0.85f, -0.25f}, {-0.45f, 0.05f}, {0.0f, 0.15f}, {0.45f, 0.05f}, {0.85f, -0.25f}};
    arc.startColor = arc.endColor = glow;
    arc.startWidth = arc.endWidth = 0.16f;
    arc.sortingOrder = kWeaponOrder + 4;
    GameObject& dust = child(w, wave, "Poussiere");
    auto& p = dust.add<ParticleEmitter>();
    p.rate = 70.0f;
    p.lifetime = 0.3f;
    p.speed = 1.0f;
    p.size = 0.2f;
    p.endSize = 0.02f;
    p.startColor = glow;
    p.endColor = {1, 1, 1, 0};
    wave.add<DestroyInTime>().timeToDesactive = kWaveSteps;
    weapon_effects::addHit(w, wave, m, kWave);
  }

  auto& shield = o.add<Bouclier>();
  shield.PlayerOneOrTwo = red;
  shield.isBlue = !red;
  shield.rb = &body;
  shield.maniment = kManiment;
  // The arm parts are looked up by name; Bouclier tests each one before it locks or frees it.
  shield.Bras = ObjectRef(melee_parts::fighterPart(m, "epaule", "epaule (3)"));
  shield.avantBras = ObjectRef(melee_parts::fighterPart(m, "bras", "bras (3)"));
  shield.Corps = m.body;
  shield.ImageIsReady = &cue;
  shield.Shockwave = ObjectRef(wave);
  shield.leftJoystick = leftJoystick(w, m);
  shield.rightJoystick = rightJoystick(w, m);
  shield.PowerAbility = Clip::Block;
  shield.ShockWave = Clip::Explosion;
}

}  // namespace fm
