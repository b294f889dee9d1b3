/*
 * Builds a two-armed boomerang around its elbow, which is the object's origin: both arms start
 * there and the hinge holds it there. The Boomerang component comes last and gets links to the
 * finished parts. Its hand is the same steering object the hinge is tied to, so the pull in flight
 * leads to where the hinge takes hold.
 */
#include "weapons/ranged/boomerang_rig.h"

#include "combat/collision_weapon.h"
#include "fighter/destroy_in_time.h"
#include "platform/audio.h"
#include "platform/physics.h"
#include "platform/render.h"
#include "weapons/effects.h"
#include "weapons/ranged/boomerang.h"
#include "weapons/ranged/ranged_rig.h"

namespace fm {

using namespace weapon_mount;
using namespace ranged_rig;

void buildBoomerang(World& w, const WeaponMount& m) {
  using namespace boomerang_rig;
  const bool red = m.red;
  GameObject& o = weaponRoot(w, m, sideName("Boot", red));
  o.setRotation(red ? 40.0f : -40.0f);
  auto& body = o.add<Rigidbody>();
  body.setMass(kMass);
  body.setGravityScale(0.0f);
  body.setAngularDrag(0.2f);
  body.setDrag(kDrag);
  const Color wood = red ? Color(0.85f, 0.35f, 0.2f, 1) : Color(0.3f, 0.55f, 0.95f, 1);
  // One arm along the object's x from the elbow, the second arm a child.
  auto& armShape = o.add<BoxCollider>();
  armShape.setSize({kArm, kArmWidth});
  armShape.setOffset({kArm * 0.5f, 0});
  // Longer than the collider by one width, 0.9 against 0.75, so the rounded ends reach 0.075 past
  // the box on both sides.
  paint(o, Shape::Capsule, {kArm + kArmWidth, kArmWidth}, wood, 2, {kArm * 0.5f, 0});
  GameObject& second = child(w, o, sideName("Boot", red, true).c_str());
  second.setTag("arme");
  // Turns the arm about the shared elbow: at 105 degrees its tip lies near (-0.19, 0.72), the
  // first arm's at (0.75, 0).
  second.setLocalRotation(kOpening);
  auto& secondShape = second.add<BoxCollider>();
  secondShape.setSize({kArm, kArmWidth});
  secondShape.setOffset({kArm * 0.5f, 0});
  paint(second, Shape::Capsule, {kArm + kArmWidth, kArmWidth}, wood, 2, {kArm * 0.5f, 0});
  paintedChild(w, o, "Coude", Shape::Circle, {kArmWidth * 1.3f, kArmWidth * 1.3f},
               {0.95f, 0.85f, 0.55f, 1}, {}, 3);

  // Held at its elbow; caught again, it snaps back to the hand.
  auto& grab = o.add<HingeJoint>();
  if (GameObject* steering = m.steering.get()) grab.setConnectedBody(steering->get<Rigidbody>());
  grab.setAnchor({0, 0});
  // Both anchors are fixed at zero, so the hinge, once enabled, draws the elbow to the hand's
  // origin wherever the catch happened.
  grab.setAutoConfigureConnectedAnchor(false);
  grab.setConnectedAnchor({0, 0});

  weapon_effects::HitPowers hit;
  // The same held values that a catch writes back, so the first throw starts like later ones.
  hit.damage = Boomerang::kHeldDamage;
  hit.weapon = Boomerang::kHeldChoc;
  hit.head = 9.0f;
  hit.member = 10.0f;
  hit.smallMember = 12.0f;
  weapon_effects::addHit(w, o, m, hit);

  auto& b = o.add<Boomerang>();
  setUpSticks(w, m, b);
  b.bras = m.steering;
  b.speed = kSpeed;
  b.retrunspeed = kReturn;
  b.BoomGrab = &grab;
  b.AutreBoomerang = ObjectRef(second);
  b.explosion = ObjectRef(buildPuff(w, o, "Impact", {1.0f, 0.85f, 0.4f, 1}));
  b.PowerAbility = Clip::Shot;
}

}  // namespace fm
