/*
 * Builds the three firearms of one side, each with its hidden projectiles and their impact
 * effects. Each builder follows the same path: firearmBody puts the weapon in the hand, shapes and
 * a collider are added, then a holder is filled with projectiles, and the weapon's component is
 * wired to all of it. Lengths are measured from the muzzle, which is the weapon's origin, because
 * Firearm::place starts shots at that origin. The component's values are filled in here, while its
 * behaviour per step lives in Firearm and its subclasses.
 */
#include "weapons/ranged/firearm_rig.h"

#include <string>

#include "combat/collision_weapon.h"
#include "fighter/destroy_in_time.h"
#include "platform/audio.h"
#include "platform/physics.h"
#include "platform/render.h"
#include "weapons/effects.h"
#include "weapons/explosion.h"
#include "weapons/ranged/firearm.h"
#include "weapons/ranged/teleport_rig.h"
#include "weapons/weapon_parts.h"

namespace fm {

using namespace weapon_mount;
using namespace firearm_rig;

namespace {

using weapon_parts::burst;
using weapon_parts::paint;

// The weapon's body: its origin at the muzzle, its barrel along +y (or
// −y with `barrelDown`), held by the hand at `grip` (own axes) and
// pointing at the opponent.
GameObject& firearmBody(World& w, const WeaponMount& m, const char* stem, float mass, Vec2 grip,
                        bool barrelDown) {
  GameObject& o = weaponRoot(w, m, sideName(stem, m.red));
  // Blue faces +x. A barrel along +y gets there with a turn of -90 degrees, one along -y with +90;
  // red takes the opposite turn and faces -x.
  const float blue = barrelDown ? 90.0f : -90.0f;
  o.setRotation(m.red ? -blue : blue);
  weapon_parts::holdAtGrip(o, m, grip, mass, 4.0f);
  return o;
}

// What sets one projectile apart from another. The looks below are filled by position, and the
// last numbers before the trail are all floats, so swapping two of them would still compile. Keep
// the order mass, gravity, damage, knockBack.
struct ShotLook {
  const char* name;
  Shape shape;
  Vec2 size;
  Color color;
  float mass;
  float gravity;
  float damage;
  float knockBack;
  Color trail;  // alpha 0: no trail
};

// A pooled projectile under the holder: a bullet-flagged body on the
// side's weapon layer, its hit component, `ball` and its lifetime.
GameObject& projectile(World& w, const WeaponMount& m, GameObject& holder, const ShotLook& look,
                       GameObject& impact) {
  GameObject& o = child(w, holder, look.name);
  o.setTag("arme");
  auto& body = o.add<Rigidbody>();
  body.setMass(look.mass);
  body.setGravityScale(look.gravity);
  // The bullet flag asks the physics for continuous collision, so a small fast body doesn't jump
  // through a thin one between two steps.
  body.setBullet(true);
  // Drawn along its flight: it keeps the turn it was fired with.
  body.setConstraints(constraint::kFreezeRotation);
  // The collider is a circle as wide as the shorter side: a bullet of 0.12 by 0.26 gets a radius
  // of 0.06, and its drawn ends reach beyond it.
  o.add<CircleCollider>().setRadius(std::min(look.size.x, look.size.y) * 0.5f);
  paint(o, look.shape, look.size, look.color, kWeaponOrder + 4);
  if (look.trail.a > 0.0f) {
    GameObject& trail = child(w, o, "Trainee");
    auto& p = trail.add<ParticleEmitter>();
    p.rate = 60.0f;
    p.lifetime = 0.3f;
    p.speed = 0.5f;
    p.size = look.size.x * 0.9f;
    p.endSize = 0.02f;
    p.startColor = look.trail;
    p.endColor = {0.5f, 0.5f, 0.5f, 0.0f};
  }
  weapon_effects::buildHit(w, m, o, look.damage, look.knockBack);
  o.add<ball>().shootExplosion = ObjectRef(impact);
  // Takes back a projectile that meets nothing, since the count in ball starts only at a contact.
  o.add<DestroyInTime>().timeToDesactive = kProjectileLife;
  o.setActive(false);
  return o;
}

std::string poolName(const char* stem, bool red) {
  return std::string(stem) + (red ? "Rouge" : "Bleu");
}

// With a positive burst the particles come all at once and the rate is 0; with 0 they stream at
// 25. The parameter hides weapon_parts::burst inside this function.
GameObject& smoke(World& w, GameObject& parent, const char* name, int burst, int life) {
  GameObject& o = child(w, parent, name);
  auto& p = o.add<ParticleEmitter>();
  p.burst = burst;
  p.rate = burst > 0 ? 0.0f : 25.0f;
  p.lifetime = 0.7f;
  p.speed = 1.2f;
  p.size = 0.3f;
  p.endSize = 0.7f;
  p.gravity = -1.5f;
  p.startColor = {0.75f, 0.75f, 0.75f, 0.7f};
  p.endColor = {0.5f, 0.5f, 0.5f, 0.0f};
  p.drawingLayer = "Foreground";
  o.add<DestroyInTime>().timeToDesactive = life;
  o.setActive(false);
  return o;
}

// Sets what depends on the side and is the same for all three weapons. PlayerOneOrTwo and isBlue
// must stay opposites: isBlue picks the ready colour in Firearm::onFixedStep. Speeds, sounds and
// sprites are left to each builder.
void wire(Firearm& f, World& w, const WeaponMount& m) {
  f.PlayerOneOrTwo = m.red;
  f.isBlue = !m.red;
  f.maniment = kManiment;
  f.leftJoystick = leftJoystick(w, m);
  f.rightJoystick = rightJoystick(w, m);
}

}  // namespace

void buildGun(World& w, const WeaponMount& m) {
  constexpr float kLength = 0.9f;
  GameObject& o = firearmBody(w, m, "Shoot", 0.5f, {0.0f, -kLength}, false);
  auto& box = o.add<BoxCollider>();
  box.setSize({0.26f, kLength});
  box.setOffset({0.0f, -kLength * 0.5f});
  // The body is the readiness sprite: black while recharging.
  auto& frame =
      paint(o, Shape::Rect, {0.26f, kLength}, {0, 0, 0, 1}, kWeaponOrder, {0.0f, -kLength * 0.5f});
  GameObject& grip = child(w, o, "Poignee");
  grip.setLocalPosition({0.16f, -kLength + 0.12f, 0.0f});
  paint(grip, Shape::Rect, {0.3f, 0.16f}, {0.2f, 0.2f, 0.22f, 1.0f}, kWeaponOrder - 1);
  GameObject& slide = child(w, o, "Culasse");
  paint(slide, Shape::Rect, {0.1f, kLength * 0.8f}, {0.85f, 0.85f, 0.9f, 1.0f}, kWeaponOrder + 1,
        {-0.06f, -kLength * 0.45f});
  weapon_effects::buildHit(w, m, o, 0.05f, 8.0f);
  // Streaming smoke with a life of 110 steps, the same as the gun's reload, so both numbers should
  // change together.
  GameObject& fumer = smoke(w, o, "Fumer", 0, 110);

  GameObject& holder = teleport_rig::poolHolder(w, m, poolName("Balles", m.red));
  const Color bulletColor{1.0f, 0.85f, 0.3f, 1.0f};
  const ShotLook small{"ball",      Shape::Capsule, {0.12f, 0.26f},
                       bulletColor, 0.05f,          0.0f,
                       kGunDamage,  10.0f,          {1.0f, 0.8f, 0.3f, 0.6f}};
  const ShotLook big{"SuperBullet", Shape::Capsule, {0.2f, 0.42f}, {1.0f, 0.5f, 0.1f, 1.0f}, 0.08f,
                     0.0f,          kGunBigDamage,  16.0f,         {1.0f, 0.5f, 0.1f, 0.8f}};
  auto& gun = o.add<Gun>();
  wire(gun, w, m);
  // Each projectile gets an effect of its own. ball::onFixedStep skips an effect that is still
  // showing, so with a shared one the second of two close impacts would show nothing.
  for (int i = 0; i < kGunPool; ++i)
    gun.arrow.emplace_back(
        projectile(w, m, holder, small, burst(w, holder, "Impact", bulletColor)));
  gun.SuperBullet = ObjectRef(projectile(w, m, holder, big, burst(w, holder, "Impact", big.color)));
  gun.SuperBullet1 =
      ObjectRef(projectile(w, m, holder, big, burst(w, holder, "Impact", big.color)));
  gun.SuperBullet2 =
      ObjectRef(projectile(w, m, holder, big, burst(w, holder, "Impact", big.color)));
  // Two fields differ only in their first letter: Speed is the impulse of a shot, speed the factor
  // of the weapon's own kick.
  gun.Speed = kGunSpeed;
  gun.speed = kGunKick;
  gun.gunsprite = &frame;
  gun.Fumer = ObjectRef(fumer);
  // PowerAbility is the sound of the ordinary shots here; the power plays PowerAbilityBigShot.
  gun.PowerAbility = Clip::Shot;
  gun.PowerAbilityBigShot = Clip::Explosion;
}

void buildSniper(World& w, const WeaponMount& m) {
  constexpr float kLength = 2.1f;
  constexpr float kGrip = 1.5f;  // from the muzzle
  // Held 1.5 behind the muzzle, the rifle has 0.6 of its 2.1 length behind the hand.
  GameObject& o = firearmBody(w, m, "Sniper", 0.7f, {0.0f, -kGrip}, false);
  auto& box = o.add<BoxCollider>();
  box.setSize({0.2f, kLength});
  box.setOffset({0.0f, -kLength * 0.5f});
  // The barrel covers y from 0 to -1.47 and the stock starts at about -1.42, so they overlap a
  // little and the barrel, one order higher, hides the seam.
  auto& barrel = paint(o, Shape::Rect, {0.1f, kLength * 0.7f}, {0, 0, 0, 1}, kWeaponOrder + 1,
                       {0.0f, -kLength * 0.35f});
  GameObject& stock = child(w, o, "Crosse");
  stock.setLocalPosition({0.0f, -kLength * 0.85f, 0.0f});
  paint(stock, Shape::Rect, {0.24f, kLength * 0.35f}, {0.4f, 0.26f, 0.14f, 1.0f}, kWeaponOrder);
  GameObject& scope = child(w, o, "Lunette");
  scope.setLocalPosition({-0.17f, -kLength * 0.55f, 0.0f});
  paint(scope, Shape::Capsule, {0.13f, 0.5f}, {0.2f, 0.22f, 0.25f, 1.0f}, kWeaponOrder + 2);
  weapon_effects::buildHit(w, m, o, 0.05f, 8.0f);

  GameObject& holder = teleport_rig::poolHolder(w, m, poolName("BallesSniper", m.red));
  const Color tracer{0.8f, 1.0f, 1.0f, 1.0f};
  // The damage of 0.1 doesn't last: Sniper::afterShot writes kShotDamage, 0.173, into each
  // ordinary bullet as it leaves. Tune it there.
  const ShotLook small{"ball", Shape::Capsule, {0.08f, 0.34f},          tracer, 0.05f, 0.0f,
                       0.1f,   12.0f,          {0.7f, 1.0f, 1.0f, 0.5f}};
  const ShotLook big{
      "SuperBullet", Shape::Capsule,   {0.16f, 0.6f}, {1.0f, 1.0f, 1.0f, 1.0f}, 0.06f,
      0.0f,          kSniperBigDamage, 25.0f,         {0.6f, 0.9f, 1.0f, 0.9f}};
  auto& sniper = o.add<Sniper>();
  wire(sniper, w, m);
  for (int i = 0; i < kSniperPool; ++i)
    sniper.arrow.emplace_back(projectile(w, m, holder, small, burst(w, holder, "Impact", tracer)));
  sniper.SuperBullet = ObjectRef(projectile(w, m, holder, big, burst(w, holder, "Impact", tracer)));
  sniper.Speed = kSniperSpeed;
  sniper.SpeedUltime = kSniperUltime;
  sniper.speed = kSniperKick;
  sniper.gunsprite = &barrel;
  sniper.PowerAbility = Clip::Shot;
  sniper.PowerAbilityBigShot = Clip::Laser;
}

void buildBazouka(World& w, const WeaponMount& m) {
  constexpr float kLength = 1.7f;
  constexpr float kGrip = 1.25f;  // behind the middle, so the muzzle leads
  // This barrel points along -y, so the body reaches from 0 up to +1.7 and the grip is positive.
  // That is also why Bazouka negates SpeedBull for its shots.
  GameObject& o = firearmBody(w, m, "Bazouka", 1.0f, {0.0f, kGrip}, true);
  auto& box = o.add<BoxCollider>();
  box.setSize({0.36f, kLength});
  box.setOffset({0.0f, kLength * 0.5f});
  paint(o, Shape::Rect, {0.36f, kLength}, {0.33f, 0.4f, 0.22f, 1.0f}, kWeaponOrder,
        {0.0f, kLength * 0.5f});
  GameObject& mouth = child(w, o, "Bouche");
  paint(mouth, Shape::Rect, {0.44f, 0.16f}, {0.2f, 0.22f, 0.15f, 1.0f}, kWeaponOrder + 1);
  // The readiness band: white when ready, gone while recharging.
  GameObject& band = child(w, o, "Voyant");
  band.setLocalPosition({0.0f, 0.4f, 0.0f});
  auto& cue = paint(band, Shape::Rect, {0.38f, 0.12f}, {1, 1, 1, 1}, kWeaponOrder + 2);
  GameObject& sight = child(w, o, "Viseur");
  sight.setLocalPosition({-0.24f, 0.7f, 0.0f});
  paint(sight, Shape::Rect, {0.12f, 0.22f}, {0.15f, 0.15f, 0.15f, 1.0f}, kWeaponOrder - 1);
  weapon_effects::buildHit(w, m, o, 0.05f, 8.0f);
  // The power's muzzle blast: 30 particles at once, recoloured and sped up from the grey smoke.
  // smoke always adds the emitter, so get needs no check.
  GameObject& blast = smoke(w, o, "SuperShootParticle", 30, 30);
  blast.get<ParticleEmitter>()->startColor = {1.0f, 0.6f, 0.2f, 0.9f};
  blast.get<ParticleEmitter>()->speed = 5.0f;

  GameObject& holder = teleport_rig::poolHolder(w, m, poolName("Roquettes", m.red));
  const Ref<barre> bar = opposingBar(w, m);
  Ref<Rigidbody> opposing;
  // Without an opposing body this reference stays empty and is handed to the explosions as it is.
  if (GameObject* b = opposingBody(w, m).get()) opposing = b->get<Rigidbody>();
  // buildExplosion takes no parent, so the blast is moved under the holder afterwards. std::ref
  // matters in the return: a plain return of e would deduce GameObject by value and try to copy
  // it.
  auto blastOf = [&](const char* name, float radius, int life, float damage, float knock) {
    ExplosionLook look;
    look.red = m.red;
    look.radius = radius;
    look.lifetime = life;
    look.damage = damage;
    look.knockBack = knock;
    GameObject& e = weapon_effects::buildExplosion(w, name, look, bar, opposing);
    e.setParent(&holder);
    return std::ref(e);
  };
  // The size is the one before Bazouka::weaponSetUp scales the pool by 1.3, which makes about 0.21
  // by 0.55 of it.
  const ShotLook rocket{"ball", Shape::Capsule, {0.16f, 0.42f}, {0.8f, 0.2f, 0.15f, 1.0f}, 0.12f,
                        0.2f,   0.15f,          10.0f,          {1.0f, 0.6f, 0.2f, 0.9f}};
  // The mass goes with the fifth of the impulse used in Bazouka::bigShot. Per unit of SpeedBull
  // that gives 0.2 / 0.025 = 8, close to the 1 / 0.12 = 8.3 of an ordinary rocket, so changing
  // either number alone changes the launch speed.
  const ShotLook big{
      "SuperBullet", Shape::Circle, {0.5f, 0.5f}, {0.25f, 0.25f, 0.28f, 1.0f}, 0.025f,
      0.2f,          0.1f,          14.0f,        {1.0f, 0.5f, 0.1f, 1.0f}};
  auto& launcher = o.add<Bazouka>();
  wire(launcher, w, m);
  for (int i = 0; i < kRocketPool; ++i)
    launcher.arrow.emplace_back(
        projectile(w, m, holder, rocket, blastOf("Explosion", 0.08f, 12, 0.1f, 12.0f)));
  GameObject& superRocket =
      projectile(w, m, holder, big, blastOf("SuperExplosion", 0.12f, 24, 0.22f, 22.0f));
  launcher.SuperBullet = ObjectRef(superRocket);
  launcher.SpeedBull = kRocketSpeed;
  launcher.speed = kBazoukaSpeed;
  // The band is the cue, not the body: the launcher's recharging colour has alpha 0 and would make
  // the whole weapon disappear.
  launcher.gunsprite = &cue;
  // The joint is looked up on the weapon itself, so firearmBody must have run first;
  // Bazouka::weaponSetUp then switches its limits off.
  launcher.mainHing = o.get<HingeJoint>();
  launcher.SuperShootParticle = ObjectRef(blast);
  launcher.PowerAbility = Clip::Shot;
  launcher.PowerAbilityBigShot = Clip::Explosion;
}

}  // namespace fm
