/*
 * Builds the throwing star weapon: the star held in the hand, its two ready cues, its fire, and a
 * second star with its own body for throwing. All are children of the weapon object. The Shuriken
 * component is added last and receives references to them, which it uses to show, hide and launch
 * them.
 */
#include "weapons/ranged/shuriken_rig.h"

#include <cmath>
#include <vector>

#include "combat/collision_weapon.h"
#include "fighter/destroy_in_time.h"
#include "platform/audio.h"
#include "platform/maths.h"
#include "platform/physics.h"
#include "platform/render.h"
#include "weapons/effects.h"
#include "weapons/ghost.h"
#include "weapons/ranged/ranged_rig.h"
#include "weapons/ranged/shuriken.h"

namespace fm {

using namespace weapon_mount;
using namespace ranged_rig;

namespace {

constexpr Color kSteel{0.7f, 0.73f, 0.78f, 1.0f};

// A four-pointed star of outer radius r around `at`.
std::vector<Vec2> starPoints(float r, Vec2 at) {
  // Eight corners, 45 degrees apart, alternate between tip and notch: for r = 0.32 the tips lie at
  // 0.32 and the notches at about 0.10.
  std::vector<Vec2> pts;
  for (int i = 0; i < 8; ++i) {
    const float a = static_cast<float>(i) * 3.14159265f / 4.0f;
    const float k = (i % 2 == 0) ? r : r * 0.32f;
    pts.push_back(at + Vec2(maths::cos(a) * k, maths::sin(a) * k));
  }
  return pts;
}

void drawStar(World& w, GameObject& o, float r, Vec2 at, Color hub, int order = 0) {
  // The size stays at 1 by 1 because the points already carry the real radius.
  auto& s = paint(o, Shape::Polygon, {1, 1}, kSteel, order);
  s.points = starPoints(r, at);
  paintedChild(w, o, "Moyeu", Shape::Circle, {r * 0.45f, r * 0.45f}, hub, at, order + 1);
}

}  // namespace

void buildShuriken(World& w, const WeaponMount& m) {
  using namespace shuriken_rig;
  const bool red = m.red;
  GameObject& o = weaponRoot(w, m, sideName("Shuriken", red));
  // The hinge is at the weapon's origin while the star sits 0.35 above it, so the star swings
  // around the hand.
  Rigidbody& body = holdInHand(o, m, kMass, 2.0f);
  auto& shape = o.add<CircleCollider>();
  shape.setRadius(kStarRadius);
  shape.setOffset({0, kHeldAt});
  drawStar(w, o, kStarRadius, {0, kHeldAt}, sideColor(red), 2);
  weapon_effects::HitPowers hit;
  hit.damage = 0.08f;
  weapon_effects::addHit(w, o, m, hit);

  // The ready cues: a small star above the weapon for a throw, a flame
  // for the fireball.
  GameObject& symbol = paintedChild(w, o, "SymboleUlt", Shape::Polygon, {1, 1},
                                    red ? kRedReadyColor : kBlueReadyColor, {}, 6);
  auto* cue = symbol.get<Sprite>();
  // The cue's centre is at 0.35 + 0.55 = 0.9. Its lowest tip is at 0.76, clear of the held star's
  // top at 0.67.
  cue->points = starPoints(0.14f, {0, kHeldAt + 0.55f});
  // Only the drawing is switched off, as the component toggles this cue through its sprite. The
  // flame below is toggled as a whole object, so its inner part goes with it.
  cue->setDrawn(false);
  GameObject& indic = child(w, o, "FireCooldownIndic");
  paint(indic, Shape::Circle, {0.24f, 0.3f}, {1.0f, 0.45f, 0.05f, 1}, 6, {0, kHeldAt + 0.55f});
  paintedChild(w, indic, "Coeur", Shape::Circle, {0.12f, 0.15f}, {1, 0.9f, 0.3f, 1},
               {0, kHeldAt + 0.52f}, 7);
  indic.setActive(false);
  GameObject& fire = weapon_effects::buildFire(w, o, "Feu", 0.7f);
  fire.setLocalPosition({0, kHeldAt, 0});

  // The thrown star flies on its own body.
  GameObject& star = child(w, o, "Montagne");
  star.setActive(false);
  {
    auto& rb = star.add<Rigidbody>();
    rb.setMass(kThrownMass);
    rb.setGravityScale(0.3f);
    // At about 26 units/s a small star could skip past a thin collider between two steps; bullet
    // mode makes the physics check the path.
    rb.setBullet(true);
    star.add<CircleCollider>().setRadius(kStarRadius);
    drawStar(w, star, kStarRadius, {}, sideColor(red), 4);
    // 45 steps is shorter than the 50-step star cooldown, so this single star is hidden again
    // before the next throw needs it.
    star.add<DestroyInTime>().timeToDesactive = kThrownLife;
    weapon_effects::HitPowers h;
    h.damage = kDamage;
    h.head = 9.0f;
    h.member = 10.0f;
    h.smallMember = 12.0f;
    weapon_effects::addHit(w, star, m, h);
  }

  auto& s = o.add<Shuriken>();
  setUpFrame(w, m, s, body, kManiment);
  // Must follow the component's creation, and delays the first use beyond the normal 50 steps.
  s.Cooldown = kFirstCooldown;
  s.Montagne = ObjectRef(star);
  s.fire = ObjectRef(fire);
  s.symboleUlt = cue;
  s.FireCooldownIndic = ObjectRef(indic);
  // The fighter's root, which the fireball turns into a ghost; without it that part is skipped.
  s.PlayerParent = m.root;
  s.PowerAbility = Clip::Shot;
  s.PowerAbilityUltime = Clip::Explosion;
}

}  // namespace fm
