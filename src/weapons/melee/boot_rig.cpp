/*
 * Builds the pair of boots and ties them to one power. buildOneBoot runs once per foot and gives
 * each boot its drawing, striking box, trail and hits; buildBoot then hangs the blast and the
 * knock-back on the first boot and puts the Boot component there. The second boot gets a relay
 * that points back to that component, so contacts of either foot reach the same state. Both boots
 * have to exist before the wiring, which takes a trail from each.
 */
#include "weapons/melee/boot_rig.h"

#include "fighter/jambe.h"
#include "platform/audio.h"
#include "platform/physics.h"
#include "platform/render.h"
#include "weapons/effects.h"
#include "weapons/melee/boot.h"

namespace fm {

using namespace weapon_mount;

namespace {

// A boot over the foot: sole, toe cap and a shaft up the ankle, with its
// striking box a little larger than the foot, and a trail.
GameObject& buildOneBoot(World& w, const WeaponMount& m, GameObject* foot, bool second) {
  const bool red = m.red;
  GameObject& b = melee_parts::secondObject(w, m, foot, sideName("Chaussure", red, second));
  b.setLayer(specialLayer(red));
  b.setTag("arme");
  b.setLocalPosition({0, 0, 0});
  const float s = red ? -1.0f : 1.0f;  // the toe points at the opponent
  auto& leather = b.add<Sprite>(Shape::Polygon, Vec2(1, 1), Color(0.35f, 0.2f, 0.1f, 1.0f));
  // Each x is multiplied by s, so the toe tip at 0.34 goes to -0.34 for red while the heights stay
  // as they are.
  leather.points = {{-0.3f * s, -0.1f}, {0.34f * s, -0.1f}, {0.34f * s, 0.06f}, {0.05f * s, 0.14f},
                    {0.05f * s, 0.5f},  {-0.22f * s, 0.5f}, {-0.3f * s, 0.1f}};
  leather.sortingOrder = 24;
  {
    GameObject& sole = weapon_mount::child(w, b, "Semelle");
    auto& ss = sole.add<Sprite>(Shape::Rect, Vec2(0.66f, 0.07f), Color(0.1f, 0.1f, 0.1f, 1.0f));
    // 0.02 is the middle of the leather's base, which runs from -0.3 to 0.34, so it has to flip
    // with s as the outline does. The band's -0.085 is likewise the middle of the shaft, from
    // -0.22 to 0.05.
    ss.pivot = {0.02f * s, -0.115f};
    ss.sortingOrder = 25;
    GameObject& band = weapon_mount::child(w, b, "Bande");
    auto& bs = band.add<Sprite>(Shape::Rect, Vec2(0.29f, 0.08f),
                                red ? Color(1.0f, 0.85f, 0.2f, 1.0f) : Color(0.3f, 0.95f, 1.0f, 1));
    bs.pivot = {-0.085f * s, 0.42f};
    bs.sortingOrder = 25;
  }
  auto& box = b.add<BoxCollider>();
  box.setSize({0.62f, 0.24f});
  auto& trail = b.add<ParticleEmitter>();
  trail.rate = 35.0f;
  trail.lifetime = 0.3f;
  trail.speed = 0.1f;
  trail.size = 0.22f;
  trail.endSize = 0.03f;
  trail.startColor = red ? kRedReadyColor : kBlueReadyColor;
  trail.endColor = {1, 1, 1, 0};
  trail.sortingOrder = 20;
  weapon_effects::addHit(w, b, m, boot_rig::kHit);
  return b;
}

}  // namespace

void buildBoot(World& w, const WeaponMount& m) {
  using namespace boot_rig;
  const bool red = m.red;
  GameObject& first = buildOneBoot(w, m, m.feet[0].get(), false);
  GameObject& second = buildOneBoot(w, m, m.feet[1].get(), true);

  GameObject& blast = melee_parts::addBlast(w, m, first, "ExplosionBoot");
  auto& field = melee_parts::addKnockBack(w, m, first, kKnockBackSteps, /*ownBody=*/true);
  // Dereferenced without a test, so addKnockBack has to leave a CircleCollider on the field's own
  // object.
  auto& area = *field.object().get<CircleCollider>();

  auto& boots = first.add<Boot>();
  boots.PlayerOneOrTwo = red;
  boots.isBlue = !red;
  // A missing chest or leg leaves its reference empty; the rest is still wired.
  if (GameObject* chest = m.body.get()) boots.rb = chest->get<Rigidbody>();
  if (GameObject* l = m.legs[0].get()) boots.vite = l->get<Jambe>();
  if (GameObject* l = m.legs[1].get()) boots.vite2 = l->get<Jambe>();
  boots.YOYO = ObjectRef(first);
  boots.TrailYOYO = first.get<ParticleEmitter>();
  boots.otherTrail = second.get<ParticleEmitter>();
  boots.ExplosionYoyo = ObjectRef(blast);
  boots.KnockBack = &field;
  boots.KnockBackTaille = &area;
  boots.leftJoystick = leftJoystick(w, m);
  boots.rightJoystick = rightJoystick(w, m);
  boots.PowerAbility = Clip::Jump;
  boots.PowerAbilityExplosion = Clip::Explosion;
  second.add<BootRelay>().boots = &boots;
}

}  // namespace fm
