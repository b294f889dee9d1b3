/*
 * Assembles the hammer on one object: a body with a handle box and a head box, flat shapes drawn
 * over them, a charge line, a dash puff and a child object carrying the knock-back field. The
 * Hammer component is added last and is handed references to these parts, which its set-up and
 * dash then act on. The red side mirrors the tilt and takes its own names and glow colour.
 */
#include "weapons/melee/hammer_rig.h"

#include "combat/collision_weapon.h"
#include "match/effacable.h"
#include "platform/audio.h"
#include "weapons/effects.h"
#include "weapons/melee/blade_parts.h"
#include "weapons/melee/hammer.h"

namespace fm {

using namespace weapon_mount;

void buildHammer(World& w, const WeaponMount& m) {
  using namespace hammer_rig;
  const bool red = m.red;
  GameObject& o = weaponRoot(w, m, sideName("Marteau", red));
  // Mirrors the lean about the vertical: with a tilt of 60 degrees, blue points at 60 and red at
  // 120.
  o.setRotation(red ? 180.0f - kTilt : kTilt);

  auto& body = blade_parts::addBody(o, {kMass, 2.0f, 0.0f});
  auto& handle = o.add<BoxCollider>();
  handle.setSize({kHandleLength, kHandleWidth});
  // A box is placed by its centre, so half the length puts one end at the grip and the other at
  // 1.7.
  handle.setOffset({kHandleLength * 0.5f, 0.0f});
  auto& head = o.add<BoxCollider>();
  head.setSize(kHeadSize);
  head.setOffset({kHandleLength, 0.0f});

  const Vec2 headAt{kHandleLength, 0.0f};
  blade_parts::addShape(w, o, "Manche", Shape::Rect, {kHandleLength, kHandleWidth},
                        {kHandleLength * 0.5f, 0.0f}, {0.45f, 0.28f, 0.14f, 1}, 0);
  blade_parts::addShape(w, o, "Tete marteau", Shape::Rect, kHeadSize, headAt,
                        {0.38f, 0.4f, 0.45f, 1}, 2);
  // The face's outer edge lies 0.228 + 0.09 = 0.318 from the head's centre, just beyond the head's
  // own 0.3.
  blade_parts::addShape(w, o, "Face", Shape::Rect, {kHeadSize.x * 0.3f, kHeadSize.y * 0.9f},
                        headAt + Vec2(kHeadSize.x * 0.38f, 0.0f), {0.62f, 0.65f, 0.7f, 1}, 3);
  blade_parts::addShape(w, o, "Bague", Shape::Rect, {0.12f, 0.22f}, {0.25f, 0.0f},
                        {0.25f, 0.22f, 0.2f, 1}, 1);
  blade_parts::holdInHand(o, m);

  // The charge line runs up the handle as the gauge fills.
  LineRenderer& line =
      blade_parts::addChargeLine(w, o, m, kHandleLength - kHeadSize.x * 0.6f, 90.0f);
  line.object().setLocalPosition({0.2f, 0.0f, 0.0f});
  GameObject& gaz = blade_parts::addDashPuff(w, o, m, headAt);

  // The knock-back ring: its own object, shown with the hammer.
  GameObject& ring = child(w, o, sideName("Marteau", red, true).c_str());
  ring.setActive(false);
  ring.add<Effacable>();
  ring.setTag("arme");
  ring.setLocalPosition({headAt.x, headAt.y, 0.0f});
  blade_parts::KnockBackField kb = blade_parts::addKnockBackField(ring, m);
  // The diameter of 2.2 is twice Hammer::kKnockBackRadius, which weaponSetUp gives the area, so
  // the glow matches the reach only while both change together.
  auto& glow = ring.add<Sprite>(Shape::Circle, Vec2(2.2f, 2.2f),
                                red ? Color(1, 0.5f, 0.3f, 0.08f) : Color(0.3f, 0.7f, 1, 0.08f));
  glow.sortingOrder = kWeaponOrder - 2;

  weapon_effects::addHit(w, o, m, {kDamage, 4.0f, 14.0f, 16.0f, 18.0f});

  auto& hammer = o.add<Hammer>();
  hammer.PlayerOneOrTwo = red;
  hammer.rbSword = &body;
  hammer.speed2 = kSpeed2;
  hammer.maniment = kManiment;
  hammer.leftJoystick = leftJoystick(w, m);
  hammer.rightJoystick = rightJoystick(w, m);
  hammer.Gaz = ObjectRef(gaz);
  hammer.SwordCharge = &line;
  hammer.Jambe1 = m.legs[0];
  hammer.Jambe2 = m.legs[1];
  hammer.KnockBack = kb.field;
  hammer.KnockBackTaille = kb.area;
  hammer.PowerAbility = Clip::Jump;
}

}  // namespace fm
