/*
 * Assembles one fighter's grappling hook from two separate bodies: a resting claw on a shaft,
 * hinged to the steering body, and a hook pinned to that claw until it is shot. The resting part
 * comes first because the rope hangs under it and the hook's pin needs its body. The grappin
 * component goes on last, once the rope, head and light it refers to exist, and from then on it
 * decides which claw is shown.
 */
#include "weapons/ranged/grappin_rig.h"

#include "platform/audio.h"
#include "platform/physics.h"
#include "platform/render.h"
#include "weapons/effects.h"
#include "weapons/ranged/grappin.h"

namespace fm {

using namespace weapon_mount;

namespace {

using namespace grappin_rig;

const Color kSteel{0.72f, 0.75f, 0.8f, 1.0f};
const Color kDark{0.25f, 0.25f, 0.3f, 1.0f};

// A three-pronged claw drawn around the object's origin, pointing along +y.
void drawClaw(World& w, GameObject& o, bool open) {
  auto& hub = o.add<Sprite>(Shape::Circle, Vec2(0.32f, 0.32f), kSteel);
  hub.sortingOrder = kWeaponOrder + 2;
  // The prongs stand at -28, 0 and 28 degrees on the resting claw and at -55, 0 and 55 on the
  // flying one.
  const float spread = open ? 55.0f : 28.0f;
  for (float angle : {-spread, 0.0f, spread}) {
    GameObject& prong = child(w, o, "Griffe");
    prong.setLocalRotation(angle);
    auto& s = prong.add<Sprite>(Shape::Capsule, Vec2(0.11f, 0.55f), kSteel);
    // Shifts the capsule outward so that it starts at the hub: 0.26 plus or minus half of 0.55
    // runs from about 0 to 0.54.
    s.pivot = {0.0f, 0.26f};
    s.sortingOrder = kWeaponOrder + 1;
  }
}

}  // namespace

void buildGrappin(World& w, const WeaponMount& m) {
  const bool red = m.red;
  GameObject* steering = m.steering.get();
  GameObject* hand = m.hand.get();
  const Vec2 handAt = hand ? hand->position().xy() : Vec2{};
  const float tilt = red ? 30.0f : -30.0f;  // leans toward the opponent
  // Places the claw so that the shaft's lower end falls on the hand: at 30 degrees a shaft of 1
  // spans 0.5 sideways and 0.87 upward. The 0.5 is written out, so a new shaft length or tilt
  // needs it changed as well.
  const Vec2 clawAt = handAt + Vec2(red ? -0.5f : 0.5f, kShaft * 0.87f);

  // The resting part: its origin at the claw, its shaft down to the hand.
  GameObject& rest = weaponRoot(w, m, sideName("Grappin", red, true));
  rest.setPosition(clawAt);
  rest.setRotation(tilt);
  auto& restBody = rest.add<Rigidbody>();
  restBody.setMass(kRestMass);
  restBody.setAngularDrag(2.0f);
  restBody.setGravityScale(0.0f);
  auto& restBox = rest.add<BoxCollider>();
  // With a shaft of 1 the box is 1.3 long around -0.5, so it reaches from -1.15 to 0.15 and covers
  // both the claw and the hand end.
  restBox.setSize({0.3f, kShaft + 0.3f});
  restBox.setOffset({0.0f, -kShaft * 0.5f});
  auto& shaft = rest.add<Sprite>(Shape::Rect, Vec2(0.1f, kShaft), Color(0.45f, 0.3f, 0.15f, 1.0f));
  shaft.pivot = {0.0f, -kShaft * 0.5f};
  shaft.sortingOrder = kWeaponOrder;
  drawClaw(w, rest, false);
  GameObject& light = child(w, rest, "Voyant");
  auto& cue = light.add<Sprite>(Shape::Circle, Vec2(0.14f, 0.14f), kDark);
  cue.sortingOrder = kWeaponOrder + 3;
  if (steering)
    if (Rigidbody* handBody = steering->get<Rigidbody>()) {
      // The joint sits at the hand end of the shaft, so the claw swings around the hand. Without a
      // steering body no hinge is made and the part hangs on nothing.
      auto& hinge = rest.add<HingeJoint>();
      hinge.setConnectedBody(handBody);
      hinge.setAnchor({0.0f, -kShaft});
    }
  weapon_effects::buildHit(w, m, rest, kDamage, kChoc);

  // The rope, drawn in world space between the hook and the arm.
  GameObject& ropeObject = child(w, rest, "filDuGrappin");
  auto& rope = ropeObject.add<LineRenderer>();
  rope.setPointCount(2);
  rope.startColor = {0.55f, 0.4f, 0.22f, 1.0f};
  rope.endColor = {0.4f, 0.28f, 0.15f, 1.0f};
  rope.startWidth = rope.endWidth = 0.06f;
  rope.sortingOrder = kWeaponOrder - 2;
  ropeObject.setActive(false);

  // The hook: pinned at the resting claw until shot; its head is the
  // flying part, whose collider anchors it.
  GameObject& hook = weaponRoot(w, m, sideName("Grappin", red));
  hook.setPosition(clawAt);
  hook.setRotation(tilt);
  auto& hookBody = hook.add<Rigidbody>();
  hookBody.setMass(kHookMass);
  hookBody.setGravityScale(kHookGravity);
  // The hook is small and fast: an impulse of 5 * 1.2 = 6 on a mass of 0.25 gives 24 units/s,
  // enough to skip past thin scenery between two steps without bullet handling.
  hookBody.setBullet(true);
  // grappin looks up this joint on its own object to hold and release the hook, so it must stay on
  // the same object as the component.
  auto& pin = hook.add<HingeJoint>();
  pin.setConnectedBody(&restBody);
  // The head has no body of its own and moves with the hook, so grappin's freezing of the flying
  // part finds nothing to act on here.
  GameObject& head = child(w, hook, "GrabShoot");
  auto& headCircle = head.add<CircleCollider>();
  headCircle.setRadius(0.25f);
  drawClaw(w, head, true);
  weapon_effects::buildHit(w, m, head, kDamage, kChoc);

  auto& g = hook.add<grappin>();
  g.PlayerOneOrTwo = red;
  g.isBlue = !red;
  g.maniment = kManiment;
  g.speed = kSpeed;
  g.shoot = kShoot;
  // The arm that gets hauled is the same object the shaft is hinged to, so a pull brings the
  // resting part along.
  g.bras = m.steering;
  g.filDuGrappin = &rope;
  g.GrabStatic = ObjectRef(rest);
  g.GrabShoot = ObjectRef(head);
  g.leftJoystick = leftJoystick(w, m);
  g.rightJoystick = rightJoystick(w, m);
  g.PowerAbility = Clip::Shot;
  g.cue = &cue;
}

}  // namespace fm
