/*
 * Builds one side's two light sabres and what their powers need, then hands the parts to the main
 * sabre's lightsab component. Both sabres go through buildSabre, which adds body, collider, hit
 * component, drawing and, given a body to hold them, a hinge. The second blade and the two charge
 * cues are hidden children of the main sabre, while the bolt and the punch wait hidden under a
 * separate pool object. The references are filled in last, once the parts they point to exist.
 */
#include "weapons/melee/lightsab_rig.h"

#include "combat/collision_weapon.h"
#include "fighter/destroy_in_time.h"
#include "platform/audio.h"
#include "platform/physics.h"
#include "platform/render.h"
#include "weapons/effects.h"
#include "weapons/melee/lightsab.h"
#include "weapons/melee/power_kit.h"

namespace fm {

using namespace weapon_mount;
using namespace power_kit;

namespace {

using namespace lightsab_rig;

// A beam from `from` to `to` along the object's y: a wide soft glow, the
// side's colour and a white core.
void drawBlade(GameObject& o, bool red, float from, float to, int order) {
  // `from` must be the lower end, since the length is a plain difference. The paired blade runs
  // from -1.8 to 2.43, so it is 4.23 long and centred at 0.315. The layers take `order` to `order`
  // + 2, which is why the hilt starts at +3.
  const float length = to - from;
  const Vec2 centre{0.0f, (from + to) * 0.5f};
  paint(o, Shape::Capsule, {0.95f, length + 0.5f}, sideColor(red, 0.22f), order, centre);
  paint(o, Shape::Capsule, {0.5f, length + 0.15f}, sideColor(red, 0.75f), order + 1, centre);
  paint(o, Shape::Capsule, {0.2f, length}, {1.0f, 1.0f, 1.0f, 1.0f}, order + 2, centre);
}

void drawHilt(GameObject& o, float from, float to, int order) {
  paint(o, Shape::Rect, {0.36f, to - from}, {0.35f, 0.36f, 0.4f, 1.0f}, order,
        {0.0f, (from + to) * 0.5f});
  paint(o, Shape::Rect, {0.44f, 0.12f}, {0.15f, 0.15f, 0.18f, 1.0f}, order + 1, {0.0f, to});
}

// One sabre body, its grip at `holder` and hinged there to `heldBy`.
GameObject& buildSabre(World& w, const WeaponMount& m, GameObject& o, GameObject* holder,
                       Rigidbody* heldBy, bool main) {
  const bool red = m.red;
  o.setLocalScale({kScale, kScale, 1.0f});
  const float tilt = red ? kTilt : -kTilt;
  o.setRotation(tilt);
  // Puts the grip, not the sabre's origin, on the holder. The grip offset must be scaled and
  // turned first: -2.2 * 0.5 = -1.1, so the origin lands 1.1 units from the holder along the
  // tilted blade. Without a holder the sabre stays where weaponRoot left it.
  if (holder) o.setPosition(holder->position().xy() - Vec2(0.0f, kGripY * kScale).rotated(tilt));

  weaponBody(o, kMass, kAngularDrag);
  auto& box = o.add<BoxCollider>();
  // Collider, hinge limits and hit strengths come from the same kPaired table, so both sabres
  // start in the paired form.
  box.setOffset(lightsab::kPaired.offset);
  box.setSize(lightsab::kPaired.size);
  drawBlade(o, red, kHiltTop, kBladeTop, kWeaponOrder);
  drawHilt(o, -2.58f, kHiltTop, kWeaponOrder + 3);

  if (heldBy) {
    auto& hinge = o.add<HingeJoint>();
    hinge.setConnectedBody(heldBy);
    // Unscaled, unlike the position above, because the anchor is in the sabre's own units.
    hinge.setAnchor({0.0f, kGripY});
    hinge.setUseLimits(true);
    hinge.setLimits(lightsab::kPaired.lowerAngle, lightsab::kPaired.upperAngle);
  }

  weapon_effects::addHit(w, o, m,
                         {.damage = lightsab::kPaired.damage,
                          .weapon = lightsab::kPaired.chocWeapon,
                          .head = 12.0f,
                          .member = lightsab::kPaired.chocMember,
                          .smallMember = lightsab::kPaired.chocSmallMember});

  auto& sabre = o.add<lightsab>();
  sabre.PlayerOneOrTwo = red;
  sabre.isBlue = !red;
  sabre.MainSabre = main;
  sabre.maniment = kManiment;
  sabre.leftJoystick = leftJoystick(w, m);
  sabre.rightJoystick = rightJoystick(w, m);
  sabre.PowerAbility = Clip::Laser;
  sabre.PowerAbilityElectric = Clip::Shot;
  sabre.PowerAbilityForcePunch = Clip::Block;
  return o;
}

// The lightning bolt: a kinematic jagged beam that strikes what it
// crosses, only the opponent's body.
GameObject& buildBolt(World& w, const WeaponMount& m, GameObject& pool) {
  GameObject& bolt = child(w, pool, "Eclair");
  bolt.setTag("arme");
  bolt.add<Rigidbody>().setBodyType(BodyType::Kinematic);
  auto& box = bolt.add<BoxCollider>();
  box.setSize({kBoltWidth, kBoltLength});
  // Centres the box at 4.3, so it reaches from 0.3 to 8.3 along the bolt's up, the same stretch as
  // the drawn strands.
  box.setOffset({0.0f, kBoltLength * 0.5f + 0.3f});
  weapon_effects::addHit(w, bolt, m,
                         {.damage = kBoltDamage,
                          .head = 9.0f,
                          .member = 12.0f,
                          .smallMember = 14.0f,
                          .onlyEnemy = true});

  // Fixed zigzags, two strands that cross.
  constexpr float kJag[] = {0.0f, 0.28f, -0.22f, 0.35f, -0.3f, 0.18f, -0.34f, 0.25f, -0.12f, 0.0f};
  constexpr int kPoints = sizeof(kJag) / sizeof(kJag[0]);
  for (int strand = 0; strand < 2; ++strand) {
    GameObject& s = child(w, bolt, strand == 0 ? "Eclair coeur" : "Eclair halo");
    auto& line = s.add<LineRenderer>();
    line.useWorldSpace = false;
    line.setPointCount(kPoints);
    // The halo is the core mirrored and narrowed to 70%, so the strands cross wherever the jag
    // changes sign and meet at both ends, where it is 0. Point 3 has x 0.35 in the core and -0.245
    // in the halo, both at y 0.3 + 8 * 3 / 9, about 2.97.
    const float sign = strand == 0 ? 1.0f : -0.7f;
    for (int i = 0; i < kPoints; ++i)
      line.setPoint(i, Vec2(kJag[i] * sign, 0.3f + kBoltLength * static_cast<float>(i) /
                                                       static_cast<float>(kPoints - 1)));
    line.startColor = strand == 0 ? Color(1, 1, 1, 1) : Color(0.55f, 0.85f, 1.0f, 0.8f);
    line.endColor = strand == 0 ? Color(0.8f, 0.95f, 1, 0.9f) : Color(0.4f, 0.6f, 1.0f, 0.3f);
    line.startWidth = strand == 0 ? 0.2f : 0.55f;
    line.endWidth = strand == 0 ? 0.1f : 0.25f;
    line.sortingOrder = kWeaponOrder + 6 - strand;
  }
  puff(bolt,
       {.start = {0.7f, 0.9f, 1.0f, 1.0f},
        .rate = 0.0f,
        .burst = 40,
        .lifetime = 0.35f,
        .speed = 9.0f,
        .size = 0.18f,
        .spread = 12.0f},
       kWeaponOrder + 7);
  bolt.add<DestroyInTime>().timeToDesactive = kBoltSteps;
  bolt.setActive(false);
  return bolt;
}

// The force punch: a wave that shoves the opponent's body along its up.
GameObject& buildPunch(World& w, const WeaponMount& m, GameObject& pool) {
  GameObject& punch = child(w, pool, "Poussee");
  punch.add<Rigidbody>().setBodyType(BodyType::Kinematic);
  auto& box = punch.add<BoxCollider>();
  // A trigger, so the wave does not block bodies; the push comes from the force field, whose mask
  // limits it to the opponent's body. Unlike the bolt, the punch gets no hit component.
  box.setTrigger(true);
  box.setSize({kPunchWidth, kPunchLength});
  box.setOffset({0.0f, kPunchLength * 0.5f});
  auto& field = punch.add<AreaForceField>();
  field.setMask(opponentBodyMask(m.red));
  field.setAngle(90.0f);  // its own up
  field.setMagnitude(kPunchForce);
  const Color tint{0.85f, 0.75f, 1.0f, 0.35f};
  paint(punch, Shape::Circle, {kPunchWidth, kPunchWidth * 0.6f}, tint, kWeaponOrder + 4,
        {0.0f, kPunchLength * 0.75f});
  paint(punch, Shape::Circle, {kPunchWidth * 0.7f, kPunchWidth * 0.4f}, tint, kWeaponOrder + 4,
        {0.0f, kPunchLength * 0.35f});
  puff(punch,
       {.start = {0.9f, 0.85f, 1.0f, 0.8f},
        .rate = 0.0f,
        .burst = 50,
        .lifetime = 0.3f,
        .speed = 14.0f,
        .size = 0.35f,
        .endSize = 0.6f,
        .spread = 35.0f},
       kWeaponOrder + 5);
  punch.add<DestroyInTime>().timeToDesactive = kPunchSteps;
  punch.setActive(false);
  return punch;
}

}  // namespace

void buildLightsaber(World& w, const WeaponMount& m) {
  const bool red = m.red;
  GameObject& main = weaponRoot(w, m, sideName("Lightsaber", red));
  GameObject* steering = m.steering.get();
  // The grip is placed at the hand but hinged to the steering part's body. With no hand, the
  // steering part serves for both; with no steering part, there is no hinge.
  buildSabre(w, m, main, m.hand ? m.hand.get() : steering,
             steering ? steering->get<Rigidbody>() : nullptr, true);

  // The second sabre waits in the other hand.
  GameObject& second = weaponRoot(w, m, sideName("Lightsaber", red, true));
  GameObject* freeHand = m.freeHand.get();
  // Parented before buildSabre, which then sets scale, tilt and position on the sabre already in
  // its place under the hand.
  if (freeHand) second.setParent(freeHand);
  buildSabre(w, m, second, freeHand, freeHand ? freeHand->get<Rigidbody>() : nullptr, false);

  // The double form's second blade, below the hilt.
  GameObject& look = child(w, main, "Double lame");
  // Ends at -2.58, the lower end of the hilt in buildSabre, so that blade and hilt meet; change
  // the two together. This blade is drawing alone, with no collider of its own.
  drawBlade(look, red, kLowerTip, -2.58f, kWeaponOrder);
  look.setActive(false);

  // The cues of a charged force power.
  GameObject& eclairCue = child(w, main, "Force eclair");
  eclairCue.setLocalPosition({0.0f, 0.5f, 0.0f});
  puff(eclairCue,
       {.start = {0.8f, 0.95f, 1.0f, 1.0f},
        .end = {0.3f, 0.5f, 1.0f, 0.0f},
        .rate = 60.0f,
        .lifetime = 0.25f,
        .speed = 2.5f,
        .size = 0.22f,
        .spread = 360.0f},
       kWeaponOrder + 6);
  paint(eclairCue, Shape::Capsule, {1.6f, 5.2f}, {0.6f, 0.85f, 1.0f, 0.25f}, kWeaponOrder - 1);
  eclairCue.setActive(false);
  GameObject& punchCue = child(w, main, "Force poing");
  punchCue.setLocalPosition({0.0f, kGripY, 0.0f});
  puff(punchCue,
       {.start = {0.85f, 0.7f, 1.0f, 0.9f},
        .end = {0.6f, 0.4f, 1.0f, 0.0f},
        .rate = 40.0f,
        .lifetime = 0.4f,
        .speed = 1.6f,
        .size = 0.4f,
        .spread = 360.0f},
       kWeaponOrder + 6);
  paint(punchCue, Shape::Circle, {1.8f, 1.8f}, {0.75f, 0.6f, 1.0f, 0.35f}, kWeaponOrder - 1);
  punchCue.setActive(false);

  // The force powers beside the fighter, so they stay where they strike.
  GameObject& pool = w.create(red ? "LightSaberRouge" : "LightSaberBleu");
  pool.setLayer(weaponLayer(red));
  GameObject& bolt = buildBolt(w, m, pool);
  GameObject& punch = buildPunch(w, m, pool);

  // buildSabre must have run on `main` by now, since it adds the component fetched here.
  auto& sabre = *main.get<lightsab>();
  sabre.AutreSabre = ObjectRef(second);
  sabre.doubleSabreApp = ObjectRef(look);
  sabre.forceEclair = ObjectRef(eclairCue);
  sabre.forceEclairPower = ObjectRef(bolt);
  sabre.forcePunch = ObjectRef(punchCue);
  sabre.forcePunchPower = ObjectRef(punch);
}

}  // namespace fm
