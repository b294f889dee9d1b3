/*
 * Builds one side's complete knife and hands its parts to the Knife component. The held blade has
 * its own body, box, sprite and hit component, while child objects carry the knock-back field, the
 * slash line and the holder of the thrown knife. The Knife component is added last because it
 * stores references to those parts. The red flag selects names, tilt and trail colour; sizes,
 * masses and damage are the same for both sides.
 */
#include "weapons/melee/knife_rig.h"

#include "combat/collision_weapon.h"
#include "platform/audio.h"
#include "weapons/effects.h"
#include "weapons/melee/blade_parts.h"
#include "weapons/melee/knife.h"
#include "weapons/ranged/teleport_rig.h"

namespace fm {

using namespace weapon_mount;

namespace {

constexpr Color kSteel{0.85f, 0.87f, 0.92f, 1};

// The outline grows up from y = 0 and its shoulders are uneven: for length 1 they sit at 0.75 and
// 0.7, with the tip at 1.
void paintBlade(Sprite& s, float length) {
  s.points = {{-0.07f, 0.0f},
              {-0.07f, length * 0.75f},
              {0.0f, length},
              {0.08f, length * 0.7f},
              {0.08f, 0.0f}};
}

}  // namespace

void buildKnife(World& w, const WeaponMount& m) {
  using namespace knife_rig;
  const bool red = m.red;
  GameObject& o = weaponRoot(w, m, sideName("Knife", red));
  o.setRotation(red ? kTilt : -kTilt);

  auto& body = blade_parts::addBody(o, {kMass, 2.0f, 0.0f});
  auto& box = o.add<BoxCollider>();
  box.setSize({0.16f, kBladeLength});
  // Raised by half its length, the box spans y 0 to 1 like the painted blade, so the grip below
  // the origin stays outside it.
  box.setOffset({0.0f, kBladeLength * 0.5f});
  // The blade's own sprite is the ready cue.
  auto& blade = o.add<Sprite>(Shape::Polygon, Vec2(1, 1), kSteel);
  paintBlade(blade, kBladeLength);
  blade.sortingOrder = kWeaponOrder;
  blade_parts::addShape(w, o, "Garde", Shape::Rect, {0.32f, 0.07f}, {0, 0.0f},
                        {0.25f, 0.22f, 0.2f, 1}, 2);
  blade_parts::addShape(w, o, "Manche", Shape::Capsule, {0.12f, kGripLength},
                        {0, -kGripLength * 0.5f}, {0.2f, 0.12f, 0.08f, 1}, 1);
  blade_parts::holdInHand(o, m);

  GameObject& ring = child(w, o, "KnockBack");
  ring.setTag("arme");
  ring.setLocalPosition({0.0f, kBladeLength * 0.6f, 0.0f});
  blade_parts::KnockBackField kb = blade_parts::addKnockBackField(ring, m);

  // The slash: a wide band from where a throw started to where the knife
  // is now, narrowing away.
  GameObject& trailObject = child(w, o, "TraceKnife");
  trailObject.setActive(false);
  auto& trail = trailObject.add<LineRenderer>();
  // The line hangs under the knife, so local points would swing with it; in world space the start
  // of the throw stays where it was set.
  trail.useWorldSpace = true;
  trail.setPointCount(2);
  trail.startColor = {1.0f, 1.0f, 1.0f, 0.85f};
  trail.endColor = red ? Color(1.0f, 0.85f, 0.3f, 0.35f) : Color(0.4f, 0.9f, 1.0f, 0.35f);
  trail.sortingOrder = kWeaponOrder - 3;
  trail.drawingLayer = "Foreground";

  // The thrown knife, in a holder that leaves the knife when it is chosen.
  GameObject& holder = child(w, o, red ? "Lancer couteau 2" : "Lancer couteau 1");
  GameObject& thrown = teleport_rig::buildTeleportProjectile(
      w, m, holder, red ? "SliceKnife2" : "SliceKnife1", /*knife=*/true, kAfterTeleport);
  thrown.setTag("arme");
  thrown.get<Rigidbody>()->setMass(kThrownMass);
  // The outline starts at its own origin, so moving it half a blade down centres it on the thrown
  // body, from -0.5 to 0.5.
  Sprite& flying = blade_parts::addShape(w, thrown, "Lame", Shape::Polygon, {1, 1},
                                         {0.0f, -kBladeLength * 0.5f}, kSteel, 4);
  paintBlade(flying, kBladeLength);
  CollisionWeapon& thrownHit =
      weapon_effects::addHit(w, thrown, m, {kThrownDamage, 2.0f, 8.0f, 9.0f, 11.0f});
  thrownHit.AttackOnlyEnnemy = true;
  thrownHit.PlayerBout = nullptr;

  weapon_effects::addHit(w, o, m, {kDamage, 2.5f, 9.0f, 11.0f, 13.0f});

  auto& knife = o.add<Knife>();
  knife.PlayerOneOrTwo = red;
  knife.isBlue = !red;
  knife.rb = &body;
  knife.TraceKnife = &trail;
  knife.SliceKnife = ObjectRef(thrown);
  knife.KnockBack = kb.field;
  knife.KnockBackTaille = kb.area;
  knife.leftJoystick = leftJoystick(w, m);
  knife.rightJoystick = rightJoystick(w, m);
  knife.PowerAbility = Clip::Shot;
}

}  // namespace fm
