/*
 * Assembles the armoured hand for one side and wires it to the fighter. The root gets its body,
 * collider, look and hit; then the flame jet, fire puff, flight jet and laser are made as hidden
 * children, one object each, which IronHand shows again at every use. The IronHand component comes
 * last and receives references to all of them, along with the joysticks, the steering and the
 * chest body it lifts. Each effect is built facing the way IronHand::placeOnHand will turn it:
 * jets and puff along their own up, the laser along its own x.
 */
#include "weapons/melee/iron_hand_rig.h"

#include "combat/collision_weapon.h"
#include "fighter/destroy_in_time.h"
#include "fighter/player_direction.h"
#include "platform/audio.h"
#include "platform/physics.h"
#include "platform/render.h"
#include "weapons/effects.h"
#include "weapons/melee/iron_hand.h"
#include "weapons/melee/power_kit.h"

namespace fm {

using namespace weapon_mount;
using namespace power_kit;

namespace {

using namespace iron_hand_rig;

// A jet of particles along its own up.
GameObject& buildJet(World& w, GameObject& hand, const char* name, const Puff& look) {
  GameObject& jet = child(w, hand, name);
  // One order below the hand, so the particles seem to come out from behind it.
  puff(jet, look, kWeaponOrder - 1);
  jet.setActive(false);
  return jet;
}

}  // namespace

void buildIronHand(World& w, const WeaponMount& m) {
  const bool red = m.red;
  GameObject* steering = m.steering.get();
  GameObject& o = weaponRoot(w, m, sideName("IronHand", red));
  // The hand is built along +x; the half turn makes the red one point the other way.
  o.setRotation(red ? 180.0f : 0.0f);

  weaponBody(o, kMass, 3.0f);
  auto& box = o.add<BoxCollider>();
  box.setSize({kLength, kWidth});
  // The origin is the wrist: shifted by half its length, the box covers x from 0 to 0.75.
  box.setOffset({kLength * 0.5f, 0.0f});
  const Color armour = red ? Color(0.75f, 0.1f, 0.08f, 1) : Color(0.15f, 0.25f, 0.7f, 1);
  const Color gold{0.95f, 0.75f, 0.2f, 1};
  paint(o, Shape::Capsule, {kLength + 0.1f, kWidth}, armour, kWeaponOrder, {kLength * 0.5f, 0});
  paint(o, Shape::Rect, {0.18f, kWidth * 1.15f}, gold, kWeaponOrder + 1, {0.05f, 0});
  // Three fingers at the far end, at y -0.14, 0 and 0.14.
  for (int i = 0; i < 3; ++i)
    paint(o, Shape::Capsule, {0.26f, 0.1f}, gold, kWeaponOrder + 1,
          {kLength - 0.05f, -0.14f + 0.14f * static_cast<float>(i)});
  auto& indicator =
      paint(o, Shape::Circle, {0.26f, 0.26f}, {1, 1, 1, 1}, kWeaponOrder + 3, {kLength * 0.45f, 0});
  // A dark rim for the indicator. It is painted later but has the lower order, so the 0.26 disc
  // shows on top of this 0.36 one.
  paint(o, Shape::Circle, {0.36f, 0.36f}, {0.1f, 0.1f, 0.12f, 1}, kWeaponOrder + 2,
        {kLength * 0.45f, 0});
  holdBy(o, steering);
  weapon_effects::addHit(w, o, m,
                         {.damage = kDamage, .head = 9.0f, .member = 10.0f, .smallMember = 12.0f});

  // The flame jet, drawn along the hand.
  GameObject& jet = buildJet(w, o, "Flamme",
                             {.start = {1.0f, 0.9f, 0.4f, 1.0f},
                              .end = {1.0f, 0.2f, 0.0f, 0.0f},
                              .rate = 140.0f,
                              .lifetime = 0.45f,
                              .speed = 7.0f,
                              .size = 0.25f,
                              .endSize = 0.8f,
                              .spread = 22.0f});
  // 110 steps is the firing cooldown of 140 less kFlameEnd, 30, so the jet dies out as the puffs
  // end. Keep the three values in step.
  jet.add<DestroyInTime>().timeToDesactive = kFlameSteps;

  // The fire puff that burns what it meets.
  GameObject& fireball = child(w, o, "Boule de feu");
  fireball.setTag("arme");
  auto& fb = fireball.add<Rigidbody>();
  // A light body: the puff's speed is the impulse divided by this mass, so a change here alters
  // its range as much as one to kPuffImpulse.
  fb.setMass(0.3f);
  fb.setGravityScale(-0.1f);  // hot air rises a little
  fb.setBullet(true);
  fireball.add<CircleCollider>().setRadius(kPuffRadius);
  paint(fireball, Shape::Circle, Vec2(kPuffRadius, kPuffRadius) * 2.6f, {1, 0.45f, 0.05f, 0.6f},
        kWeaponOrder + 4);
  paint(fireball, Shape::Circle, Vec2(kPuffRadius, kPuffRadius) * 1.6f, {1, 0.9f, 0.4f, 0.9f},
        kWeaponOrder + 5);
  weapon_effects::addHit(w, fireball, m,
                         {.damage = kPuffDamage,
                          .head = 5.0f,
                          .member = 6.0f,
                          .smallMember = 7.0f,
                          .onlyEnemy = true});
  // At 18 steps the puff outlives the 15 between two launches. As there is only one fireball, the
  // next launch takes it back while it is still out, which is why IronHand hides it before placing
  // it.
  fireball.add<DestroyInTime>().timeToDesactive = kPuffSteps;
  // Hidden until powerStep places it; the setup above stays attached and serves every launch.
  fireball.setActive(false);

  // The flight jet: it blows along the hand.
  GameObject& flight = buildJet(w, o, "Propulsion",
                                {.start = {0.85f, 0.95f, 1.0f, 1.0f},
                                 .end = {0.3f, 0.6f, 1.0f, 0.0f},
                                 .rate = 110.0f,
                                 .lifetime = 0.35f,
                                 .speed = 9.0f,
                                 .size = 0.4f,
                                 .endSize = 0.1f,
                                 .spread = 14.0f});

  // The laser shot, long along its own x.
  GameObject& laser = child(w, o, "Laser");
  laser.setTag("arme");
  auto& lb = laser.add<Rigidbody>();
  // With a mass of 2, kLaserImpulse of 140 gives 70 units/s for an aim of length one.
  lb.setMass(kLaserMass);
  lb.setGravityScale(0.0f);
  // At that speed the shot could pass a thin target between two steps, so its path is checked as
  // well.
  lb.setBullet(true);
  laser.add<BoxCollider>().setSize({kLaserLength, 0.18f});
  paint(laser, Shape::Capsule, {kLaserLength + 0.3f, 0.5f}, {1, 0.2f, 0.9f, 0.35f},
        kWeaponOrder + 4);
  paint(laser, Shape::Capsule, {kLaserLength, 0.16f}, {1, 0.85f, 1, 1}, kWeaponOrder + 5);
  weapon_effects::addHit(w, laser, m,
                         {.damage = kLaserDamage,
                          .head = 10.0f,
                          .member = 12.0f,
                          .smallMember = 14.0f,
                          .onlyEnemy = true});
  laser.add<DestroyInTime>().timeToDesactive = kLaserSteps;
  laser.setActive(false);

  auto& hand = o.add<IronHand>();
  hand.PlayerOneOrTwo = red;
  hand.isBlue = !red;
  hand.maniment = kManiment;
  hand.leftJoystick = leftJoystick(w, m);
  hand.rightJoystick = rightJoystick(w, m);
  hand.Laser = ObjectRef(laser);
  hand.Flamme = ObjectRef(jet);
  hand.FlammeEffect = ObjectRef(fireball);
  hand.Propulsion = ObjectRef(flight);
  // The white it was painted with is temporary: weaponSetUp gives it the colour of the first drawn
  // power.
  hand.Indic = &indicator;
  // Steering and chest may both be missing. The references then stay empty, and IronHand tests
  // them before use, so the flight power gives no lift without a chest.
  if (steering) hand.DirIronHand = steering->get<PlayerDirection>();
  if (GameObject* chest = m.body.get()) hand.Corps = chest->get<Rigidbody>();
  // IronHand turns off the shared firing sound in its constructor, so these three clips are what
  // tells the powers apart by ear.
  hand.PowerAbilityFire = Clip::Explosion;
  hand.PowerAbilityFly = Clip::Jump;
  hand.PowerAbilityLaser = Clip::Laser;
}

}  // namespace fm
