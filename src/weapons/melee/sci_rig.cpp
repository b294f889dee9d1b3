/*
 * Assembles the saw from a motor object that carries the body, hit component and `SCi`, with the
 * bar and teeth as children. That split matters to the power: `SCi` scales the y of everything
 * below its own object, so the blade lengthens while the motor and ready light keep their size.
 * `SCi` is added last because it is handed the body and the light made earlier.
 */
#include "weapons/melee/sci_rig.h"

#include <vector>

#include "platform/audio.h"
#include "platform/physics.h"
#include "platform/render.h"
#include "weapons/effects.h"
#include "weapons/melee/sci.h"

namespace fm {

using namespace weapon_mount;

void buildSci(World& w, const WeaponMount& m) {
  using namespace sci_rig;
  const bool red = m.red;
  GameObject* forearm = melee_parts::fighterPart(m, "bras", "bras (3)");

  GameObject& strap = melee_parts::secondObject(w, m, forearm, sideName("Scie", red, true));
  {
    auto& s = strap.add<Sprite>(Shape::Rect, Vec2(0.3f, 0.16f), Color(0.2f, 0.2f, 0.22f, 1.0f));
    s.sortingOrder = 36;
  }

  GameObject& o = weaponRoot(w, m, sideName("Scie", red));
  auto& body = melee_parts::addHeldBody(o, kMass);
  {
    auto& handle =
        o.add<Sprite>(Shape::Capsule, Vec2(0.14f, 0.5f), Color(0.15f, 0.15f, 0.17f, 1.0f));
    handle.pivot = {0.0f, kGrip};
    handle.sortingOrder = kWeaponOrder;
  }
  auto& motor = o.add<Sprite>(Shape::Rect, Vec2(0.46f, 0.42f), Color(0.95f, 0.55f, 0.1f, 1.0f));
  motor.sortingOrder = kWeaponOrder + 2;
  // The ready light on the motor.
  auto& cue = o.add<Sprite>(Shape::Circle, Vec2(0.18f, 0.18f), Color(1, 1, 1, 1));
  cue.pivot = {0.0f, -0.05f};
  cue.sortingOrder = kWeaponOrder + 3;

  GameObject& bar = child(w, o, "Lame");
  {
    auto& box = bar.add<BoxCollider>();
    box.setSize({kBarWidth, kBarLength});
    // Moving the box up by half its length, 0.675, puts its near end on the motor's origin, so it
    // spans y 0 to 1.35. A stretch by 5 then grows it to 6.75 away from the motor, with the near
    // end staying put.
    box.setOffset({0.0f, kBarLength * 0.5f});
    auto& s = bar.add<Sprite>(Shape::Capsule, Vec2(kBarWidth * 0.8f, kBarLength),
                              Color(0.75f, 0.78f, 0.82f, 1.0f));
    s.pivot = {0.0f, kBarLength * 0.5f};
    s.sortingOrder = kWeaponOrder + 1;
  }
  GameObject& teeth = child(w, o, "Dents");
  {
    auto& s = teeth.add<Sprite>(Shape::Polygon, Vec2(1, 1), Color(0.3f, 0.3f, 0.33f, 1.0f));
    // A zigzag up one edge, round the tip and down the other.
    const int n = 7;
    const float half = kBarWidth * 0.5f;
    std::vector<Vec2> pts;
    // Odd points stand out by 0.12, so x alternates between 0.15 and 0.27 in steps of about 0.19
    // along the bar. The second loop runs downward to keep the 16 points in outline order;
    // counting up again would make the polygon cross itself.
    for (int i = 0; i <= n; ++i) {
      float y = kBarLength * static_cast<float>(i) / n;
      pts.push_back({half + (i % 2 ? 0.12f : 0.0f), y});
    }
    for (int i = n; i >= 0; --i) {
      float y = kBarLength * static_cast<float>(i) / n;
      pts.push_back({-half - (i % 2 ? 0.12f : 0.0f), y});
    }
    s.points = pts;
    // One order below the bar, whose sprite is 0.24 wide, so along the sides just 0.03 shows at
    // the notches and 0.15 at the points.
    s.sortingOrder = kWeaponOrder;
  }
  melee_parts::holdInArm(o, forearm, m.steering.get(), {0.0f, kGrip}, kPlay);
  weapon_effects::addHit(w, o, m, kHit);

  auto& saw = o.add<SCi>();
  saw.PlayerOneOrTwo = red;
  saw.isBlue = !red;
  saw.rb = &body;
  saw.maniment = kManiment;
  // Without a forearm `Bras` keeps its default.
  if (forearm) saw.Bras = forearm->get<Rigidbody>();
  saw.symboleUlt = &cue;
  saw.leftJoystick = leftJoystick(w, m);
  saw.rightJoystick = rightJoystick(w, m);
  saw.PowerAbility = Clip::Laser;
}

}  // namespace fm
