/*
 * Builds one side's spear: a single body and box for shaft and head together, separate sprites for
 * the visible pieces, and a hinge to the hand. The sprites are placed through pivots and points in
 * the spear's own coordinates. The hinge goes to the Lance component, which slides its anchor
 * during the power.
 */
#include "weapons/melee/lance_rig.h"

#include "platform/audio.h"
#include "platform/physics.h"
#include "platform/render.h"
#include "weapons/effects.h"
#include "weapons/melee/lance.h"

namespace fm {

using namespace weapon_mount;

void buildLance(World& w, const WeaponMount& m) {
  using namespace lance_rig;
  const bool red = m.red;
  GameObject& o = weaponRoot(w, m, sideName("Lance", red));
  // The head points along -y, so blue's 105 degrees aims it right and 15 above level, and red's
  // -105 mirrors that to the left.
  o.setRotation(red ? -90.0f - kTilt : 90.0f + kTilt);

  auto& body = melee_parts::addHeldBody(o, kMass);
  const float shaftLength = kButt - kHeadBase;
  auto& box = o.add<BoxCollider>();
  // The box runs from the butt at 0.9 to the tip at -2.8, so it is 3.7 long with its centre at
  // -0.95 and covers the head too.
  box.setSize({kShaftWidth * 1.6f, kButt - kHeadTip});
  box.setOffset({0.0f, (kButt + kHeadTip) * 0.5f});

  auto& shaft =
      o.add<Sprite>(Shape::Rect, Vec2(kShaftWidth, shaftLength), Color(0.55f, 0.36f, 0.18f, 1.0f));
  shaft.pivot = {0.0f, (kButt + kHeadBase) * 0.5f};
  shaft.sortingOrder = kWeaponOrder;
  {
    GameObject& head = child(w, o, "Fer");
    auto& s = head.add<Sprite>(Shape::Polygon, Vec2(1, 1), Color(0.8f, 0.83f, 0.88f, 1.0f));
    s.points = {{-0.17f, kHeadBase + 0.05f}, {0.17f, kHeadBase + 0.05f}, {0.0f, kHeadTip}};
    s.sortingOrder = kWeaponOrder + 1;
    GameObject& socket = child(w, o, "Douille");
    auto& d = socket.add<Sprite>(Shape::Rect, Vec2(0.16f, 0.2f), Color(0.3f, 0.3f, 0.33f, 1.0f));
    // Centred at -2.2 and 0.2 tall, the socket covers the joint where the head's base at -2.25
    // overlaps the shaft.
    d.pivot = {0.0f, kHeadBase + 0.1f};
    d.sortingOrder = kWeaponOrder + 2;
  }
  // The ready cue: a band around the butt end.
  GameObject& band = child(w, o, "Pret");
  auto& cue = band.add<Sprite>(Shape::Rect, Vec2(0.2f, 0.35f), Color(1, 1, 1, 1));
  cue.pivot = {0.0f, kButt - 0.3f};
  cue.sortingOrder = kWeaponOrder + 2;

  // The grip starts at the same anchor that the flurry returns to when it ends or is cut short.
  HingeJoint* grip = melee_parts::holdAt(o, m.steering.get(), {0.0f, Lance::kBackEnd});
  weapon_effects::addHit(w, o, m, kHit);

  auto& spear = o.add<Lance>();
  spear.PlayerOneOrTwo = red;
  spear.isBlue = !red;
  spear.rb = &body;
  spear.JointManche = grip;
  spear.speed = kSpeed;
  spear.NewAnchorSpeed = kAnchorSpeed;
  spear.ImageIsReady = &cue;
  spear.leftJoystick = leftJoystick(w, m);
  spear.rightJoystick = rightJoystick(w, m);
  spear.PowerAbility = Clip::Shot;
}

}  // namespace fm
