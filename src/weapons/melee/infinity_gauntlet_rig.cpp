/*
 * Builds the gauntlet for one side, with its power objects made in advance as children and left
 * switched off. buildInfinityGauntlet makes the root, its collider and its look, calls one helper
 * per power, then adds the InfinityGauntlet component and stores in it what the helpers returned.
 * The mount's red flag runs through this work and picks names, tints, force masks and the target
 * layer, so that the fields act on the opponent. The shield, black hole, time stop and ray share a
 * step-limited life, while the meteor spawner is held back by its own Enable flag.
 */
#include "weapons/melee/infinity_gauntlet_rig.h"

#include "combat/collision_weapon.h"
#include "fighter/destroy_in_time.h"
#include "fighter/player_direction.h"
#include "match/survival.h"
#include "platform/audio.h"
#include "platform/physics.h"
#include "platform/render.h"
#include "weapons/effects.h"
#include "weapons/melee/infinity_gauntlet.h"
#include "weapons/melee/power_kit.h"

namespace fm {

using namespace weapon_mount;
using namespace power_kit;

namespace {

using namespace infinity_gauntlet_rig;

// Body layers of the two sides; buildTimeStop picks the one opposite to the gauntlet's own.
constexpr int kBlueBody = 8;
constexpr int kRedBody = 11;

// Common start of the four timed powers: a named child whose DestroyInTime is set to life steps.
// It does not hide the object; each builder does that last, once every part is attached.
GameObject& effect(World& w, GameObject& gauntlet, const char* name, int life) {
  GameObject& o = child(w, gauntlet, name);
  o.add<DestroyInTime>().timeToDesactive = life;
  return o;
}

GameObject& buildShield(World& w, const WeaponMount& m, GameObject& g) {
  GameObject& o = effect(w, g, "Protection", kShieldSteps);
  // Kinematic, so contacts and gravity do not move the shield. Its circle stays solid, unlike the
  // trigger circles of the other three effects, and can therefore stop dynamic bodies.
  o.add<Rigidbody>().setBodyType(BodyType::Kinematic);
  o.add<CircleCollider>().setRadius(kShieldRadius);
  // Sizes are full widths, hence the doubled radius: 1.7 gives a disc 3.4 wide that matches the
  // collider. The tinted inner disc is 2.89 wide, and both lie behind the gauntlet.
  paint(o, Shape::Circle, Vec2(kShieldRadius, kShieldRadius) * 2.0f, {1, 0.3f, 0.2f, 0.22f},
        kWeaponOrder - 2);
  paint(o, Shape::Circle, Vec2(kShieldRadius, kShieldRadius) * 1.7f, sideColor(m.red, 0.12f),
        kWeaponOrder - 2);
  o.setActive(false);
  return o;
}

GameObject& buildBlackHole(World& w, const WeaponMount& m, GameObject& g) {
  GameObject& o = effect(w, g, "TrouNoir", kBlackHoleSteps);
  auto& body = o.add<Rigidbody>();
  // Unlike the kinematic shield and time stop, this body can travel: without gravity it does not
  // fall, and the drag slows whatever speed it is given.
  body.setGravityScale(0.0f);
  body.setMass(1.0f);
  body.setDrag(2.5f);
  auto& reach = o.add<CircleCollider>();
  // A trigger lets bodies enter the reach. A solid circle would hold them at its edge, 4.5 units
  // out, and nothing could be drawn in.
  reach.setTrigger(true);
  reach.setRadius(kBlackHoleReach);
  auto& pull = o.add<RadialForceField>();
  pull.setMask(opponentMask(m.red));
  // The negative magnitude pulls toward the centre; a positive one would push outward.
  pull.setMagnitude(kBlackHolePull);
  paint(o, Shape::Circle, Vec2(kBlackHoleReach, kBlackHoleReach) * 2.0f, {0.3f, 0.1f, 0.5f, 0.12f},
        kWeaponOrder - 2);
  // These two discs are only the visible core, drawn over the weapon; the pull reaches much
  // farther, across the whole faint disc 9 units wide.
  paint(o, Shape::Circle, {2.2f, 2.2f}, {0.6f, 0.2f, 1.0f, 0.45f}, kWeaponOrder + 4);
  paint(o, Shape::Circle, {1.5f, 1.5f}, {0.05f, 0.0f, 0.1f, 1.0f}, kWeaponOrder + 5);
  // Matter swirling into it: particles thrown out from a ring drift back in.
  puff(o,
       {.start = {0.85f, 0.6f, 1.0f, 0.9f},
        .end = {0.2f, 0.0f, 0.4f, 0.0f},
        .rate = 70.0f,
        .lifetime = 0.6f,
        .speed = 2.5f,
        .size = 0.25f,
        .endSize = 0.05f,
        .spread = 360.0f},
       kWeaponOrder + 3);
  o.setActive(false);
  return o;
}

GameObject& buildTimeStop(World& w, const WeaponMount& m, GameObject& g) {
  GameObject& o = effect(w, g, "Ralentissement", kTimeStopSteps);
  o.add<Rigidbody>().setBodyType(BodyType::Kinematic);
  auto& reach = o.add<CircleCollider>();
  reach.setTrigger(true);
  reach.setRadius(kTimeStopReach);
  // No push, only drag: what it holds hangs in the air.
  auto& hold = o.add<RadialForceField>();
  hold.setMask(opponentMask(m.red));
  hold.setMagnitude(0.0f);
  hold.setDrag(kTimeStopDrag);
  hold.setAngularDrag(kTimeStopDrag);
  auto& stop = o.add<ChampRalenti>();
  // The same constant sizes the trigger, this radius and the painted disc, so the slowed area and
  // the visible one change together.
  stop.rayon = kTimeStopReach;
  stop.couche = m.red ? kBlueBody : kRedBody;
  paint(o, Shape::Circle, Vec2(kTimeStopReach, kTimeStopReach) * 2.0f, {0.3f, 1.0f, 0.4f, 0.16f},
        kWeaponOrder - 2);
  paint(o, Shape::Circle, Vec2(kTimeStopReach, kTimeStopReach) * 1.9f, {0.6f, 1.0f, 0.7f, 0.1f},
        kWeaponOrder - 2);
  puff(o,
       {.start = {0.7f, 1.0f, 0.75f, 0.8f},
        .end = {0.7f, 1.0f, 0.75f, 0.0f},
        .rate = 25.0f,
        .lifetime = 1.6f,
        .speed = 1.2f,
        .size = 0.15f,
        .endSize = 0.15f,
        .spread = 360.0f},
       kWeaponOrder + 3);
  o.setActive(false);
  return o;
}

GameObject& buildRay(World& w, const WeaponMount& m, GameObject& g) {
  GameObject& o = effect(w, g, "Rayon", kRaySteps);
  o.setTag("arme");
  auto& body = o.add<Rigidbody>();
  // The mass sets how fast a given impulse sends the ray, so changing it also changes how far the
  // ray gets within its 50 steps.
  body.setMass(kRayMass);
  body.setGravityScale(0.0f);
  // Bullet mode checks the path between two steps; without it, a body this fast could jump over a
  // thin limb.
  body.setBullet(true);
  auto& core = o.add<CircleCollider>();
  core.setRadius(kRayRadius);
  // As a trigger the ray goes through what it touches instead of bouncing off or being stopped.
  core.setTrigger(true);
  paint(o, Shape::Circle, Vec2(kRayRadius, kRayRadius) * 3.2f, {1.0f, 0.5f, 0.0f, 0.35f},
        kWeaponOrder + 4);
  paint(o, Shape::Circle, Vec2(kRayRadius, kRayRadius) * 2.0f, {1.0f, 0.85f, 0.4f, 1.0f},
        kWeaponOrder + 5);
  puff(o,
       {.start = {1.0f, 0.6f, 0.1f, 0.9f},
        .end = {1.0f, 0.3f, 0.0f, 0.0f},
        .rate = 450.0f,
        .lifetime = 0.35f,
        .speed = 0.6f,
        .size = 0.7f,
        .endSize = 0.1f,
        .spread = 360.0f},
       kWeaponOrder + 3);
  weapon_effects::addHit(w, o, m,
                         {.damage = kRayDamage,
                          .head = 12.0f,
                          .member = 14.0f,
                          .smallMember = 16.0f,
                          .onlyEnemy = true});
  o.add<RayonTraversant>();
  o.setActive(false);
  return o;
}

// The duel arenas have no meteor spawner: the gauntlet brings one that
// rains around it on the opponent.
MeteoreApparition& buildMeteorShower(World& w, const WeaponMount& m, GameObject& g) {
  GameObject& spawner = child(w, g, "Pluie de meteores");
  // This meteor is a pattern for the spawner, not one that falls by itself: it is fully equipped,
  // hidden, then handed over as bloc together with a pool size of 8.
  GameObject& meteor = child(w, spawner, "Meteore");
  meteor.setTag("arme");
  auto& body = meteor.add<Rigidbody>();
  body.setMass(kMeteorMass);
  body.setAngularDrag(0.2f);
  meteor.add<CircleCollider>().setRadius(kMeteorRadius);
  paint(meteor, Shape::Circle, Vec2(kMeteorRadius, kMeteorRadius) * 2.6f, {1, 0.55f, 0.1f, 0.5f},
        kWeaponOrder + 4);
  paint(meteor, Shape::Circle, Vec2(kMeteorRadius, kMeteorRadius) * 2.0f, Color::rgb255(90, 50, 40),
        kWeaponOrder + 5);
  puff(meteor,
       {.start = {1.0f, 0.7f, 0.2f, 0.9f},
        .end = {0.6f, 0.2f, 0.1f, 0.0f},
        .rate = 60.0f,
        .lifetime = 0.4f,
        .speed = 0.8f,
        .size = 0.6f,
        .spread = 360.0f},
       kWeaponOrder + 3);
  weapon_effects::addHit(w, meteor, m,
                         {.damage = kMeteorDamage,
                          .head = 10.0f,
                          .member = 10.0f,
                          .smallMember = 12.0f,
                          .onlyEnemy = true});
  meteor.add<DestroyInTime>().timeToDesactive = kMeteorSteps;
  meteor.add<ChuteMeteore>().vitesse = kMeteorFallSpeed;
  meteor.setActive(false);

  auto& shower = spawner.add<MeteoreApparition>();
  shower.bloc = ObjectRef(meteor);
  shower.fireTime = kMeteorEvery;
  shower.pooledAmount = kMeteorPool;
  // The bounds are symmetric, from -10 to 10, which gives a band 20 units wide.
  shower.MinPosition = -kMeteorSpread;
  shower.MaxPosition = kMeteorSpread;
  // Starts disabled so that the rain waits; the gauntlet component receives this spawner as
  // MeteorLOL.
  shower.Enable = false;
  return shower;
}

}  // namespace

void buildInfinityGauntlet(World& w, const WeaponMount& m) {
  const bool red = m.red;
  GameObject* steering = m.steering.get();
  GameObject& o = weaponRoot(w, m, sideName("Gauntlet", red));
  o.setRotation(red ? 30.0f : -30.0f);

  weaponBody(o, kMass, 3.0f);
  auto& box = o.add<BoxCollider>();
  box.setSize({kWidth, kLength});
  // The origin is the wrist, so the box moves up by half its length and covers y from 0 to 0.95.
  box.setOffset({0.0f, kLength * 0.5f});
  const Color gold{0.95f, 0.72f, 0.15f, 1};
  const Color darkGold{0.7f, 0.5f, 0.08f, 1};
  paint(o, Shape::Capsule, {kWidth, kLength + 0.15f}, gold, kWeaponOrder, {0, kLength * 0.5f});
  paint(o, Shape::Rect, {kWidth * 1.15f, 0.2f}, darkGold, kWeaponOrder + 1, {0, 0.05f});
  // Four knuckles near the top, 0.127 apart: x is -0.19, -0.063, 0.064 and 0.191, which centres
  // them on the gauntlet.
  for (int i = 0; i < 4; ++i)
    paint(o, Shape::Capsule, {0.1f, 0.26f}, darkGold, kWeaponOrder + 1,
          {-0.19f + 0.127f * static_cast<float>(i), kLength - 0.02f});
  // Fully transparent at first; the component gets it as ImageReflet, with the crystal drawn one
  // order above it.
  auto& glow =
      paint(o, Shape::Circle, {0.62f, 0.62f}, {0, 0, 0, 0}, kWeaponOrder + 2, {0, kLength * 0.45f});
  auto& crystal =
      paint(o, Shape::Circle, {0.3f, 0.3f}, {1, 1, 1, 1}, kWeaponOrder + 3, {0, kLength * 0.45f});
  holdBy(o, steering);
  // No onlyEnemy here, unlike the hits of the ray and the meteors.
  weapon_effects::addHit(w, o, m,
                         {.damage = kDamage, .head = 9.0f, .member = 10.0f, .smallMember = 12.0f});

  GameObject& shield = buildShield(w, m, o);
  GameObject& hole = buildBlackHole(w, m, o);
  GameObject& stop = buildTimeStop(w, m, o);
  GameObject& ray = buildRay(w, m, o);
  MeteoreApparition& shower = buildMeteorShower(w, m, o);

  // Added after the helpers have run, because the references below need objects that already
  // exist.
  auto& g = o.add<InfinityGauntlet>();
  g.PlayerOneOrTwo = red;
  g.isBlue = !red;
  g.maniment = kManiment;
  g.leftJoystick = leftJoystick(w, m);
  g.rightJoystick = rightJoystick(w, m);
  g.Protection = ObjectRef(shield);
  g.TrouNoir = ObjectRef(hole);
  g.Ralentissement = ObjectRef(stop);
  g.Rayon = ObjectRef(ray);
  g.MeteorLOL = &shower;
  g.ImageCrystale = &crystal;
  g.ImageReflet = &glow;
  // The mount may have no steering object; DirCode then keeps its default.
  if (steering) g.DirCode = steering->get<PlayerDirection>();
  g.PowerAbility = Clip::Success;
}

}  // namespace fm
