#include "weapons/melee/hache_rig.h"

#include <algorithm>
#include <numbers>

#include "combat/collision_weapon.h"
#include "fighter/destroy_in_time.h"
#include "platform/audio.h"
#include "weapons/effects.h"
#include "weapons/melee/blade_parts.h"
#include "weapons/melee/hache.h"

namespace fm {

using namespace weapon_mount;

namespace {

constexpr int kGroundLayer = 10;

// One rock: a square turned on its corner, its top corner the peak, its
// widest corners a little under the base (the axe's centre, which is
// above the ground when it lands), so that once grown the rock leaves the
// ground no overhang for a head or hand to wedge under; the drawn peak is
// its upper part down to those corners, the rest stays in the ground. The
// growth scales it evenly, so the peak keeps its shape. A single convex
// shape on the kinematic body: rock built of several boxes, or with a
// notch at its foot, gives the fighters' limbs corners to be pressed
// into, and each costs Box2D continuous-collision sub-steps every step.
// Unit sizes, before the growth's scale.
constexpr float kPeak = 1.0f;   // the peak's height above the base
constexpr float kWaist = 0.3f;  // the widest corners, under the base
constexpr float kHalfDiagonal = kPeak + kWaist;

GameObject& buildMountain(World& w, GameObject& parent, const WeaponMount& m) {
  using namespace hache_rig;
  GameObject& o = child(w, parent, m.red ? "Montagne2" : "Montagne1");
  o.setActive(false);
  o.setLayer(kGroundLayer);
  o.setTag("sol");
  o.setLocalScale({0, 0, 0});
  auto& body = o.add<Rigidbody>();
  body.setBodyType(BodyType::Kinematic);
  {
    GameObject& rock = child(w, o, "Roche");
    rock.setTag("sol");
    rock.setLocalPosition({0.0f, -kWaist, 0.0f});
    rock.setLocalRotation(45.0f);
    const float side = kHalfDiagonal * std::numbers::sqrt2_v<float>;
    rock.add<BoxCollider>().setSize({side, side});
  }
  auto& rock = o.add<Sprite>(Shape::Polygon, Vec2(1, 1), Color(0.45f, 0.36f, 0.28f, 1));
  rock.points = {{-kHalfDiagonal, -kWaist}, {0.0f, kPeak}, {kHalfDiagonal, -kWaist}};
  rock.sortingOrder = kWeaponOrder - 5;
  Sprite& snow = blade_parts::addShape(w, o, "Neige", Shape::Polygon, {1, 1}, {0, 0},
                                       {0.93f, 0.95f, 1.0f, 1}, -4);
  snow.points = {{-0.22f, 0.78f}, {0.0f, kPeak}, {0.22f, 0.78f}, {0.04f, 0.74f}, {-0.08f, 0.82f}};
  Sprite& shade = blade_parts::addShape(w, o, "Ombre", Shape::Polygon, {1, 1}, {0, 0},
                                        {0.33f, 0.26f, 0.2f, 1}, -4);
  shade.points = {{0.0f, kPeak}, {kHalfDiagonal, -kWaist}, {0.25f, -kWaist}};
  {
    GameObject& dust = child(w, o, "Poussiere");
    auto& p = dust.add<ParticleEmitter>();
    p.burst = 30;
    p.rate = 0.0f;
    p.lifetime = 0.6f;
    p.speed = 4.0f;
    p.spread = 160.0f;
    p.size = 0.45f;
    p.endSize = 0.1f;
    p.gravity = 6.0f;
    p.startColor = {0.6f, 0.5f, 0.38f, 0.9f};
    p.endColor = {0.6f, 0.55f, 0.5f, 0.0f};
  }

  auto& mountain = o.add<Montagne>();
  mountain.Maxtaille = kMountainMax;
  mountain.rationGrossi = kMountainGrowth;
  mountain.rationTaille = kMountainWidthDivisor;
  mountain.HasSound = false;  // the axe plays the rumble
  o.add<DestroyInTime>().timeToDesactive = kMountainLife;

  CollisionWeapon& hit =
      weapon_effects::addHit(w, o, m, {kMountainDamage, 0.0f, 16.0f, 16.0f, 18.0f});
  hit.AttackOnlyEnnemy = true;
  hit.PlayerBout = nullptr;
  return o;
}

}  // namespace

void buildHache(World& w, const WeaponMount& m) {
  using namespace hache_rig;
  const bool red = m.red;
  GameObject& o = weaponRoot(w, m, sideName("Hache", red));
  const float tilt = red ? -kTilt : kTilt;
  o.setRotation(tilt);
  if (GameObject* hand = m.hand.get()) {
    // The grip end of the handle sits in the hand.
    o.setPosition(hand->position().xy() - o.toWorldDirection({0.0f, kHandleLength}));
  }

  auto& body = blade_parts::addBody(o, {kMass, 2.0f, 0.0f});
  auto& handle = o.add<BoxCollider>();
  handle.setSize({kHandleWidth, kHandleLength});
  handle.setOffset({0.0f, kHandleLength * 0.5f});
  auto& head = o.add<BoxCollider>();
  head.setSize({kBladeReach * 2.0f, 0.7f});
  // Where the axe meets the ground: a little wider than the blades.
  auto& zone = o.add<CircleCollider>();
  zone.setRadius(kBladeReach + 0.1f);
  zone.setTrigger(true);

  blade_parts::addShape(w, o, "Manche", Shape::Rect, {kHandleWidth, kHandleLength},
                        {0.0f, kHandleLength * 0.5f}, {0.42f, 0.26f, 0.12f, 1}, 0);
  for (float side : {-1.0f, 1.0f}) {
    Sprite& blade =
        blade_parts::addShape(w, o, side < 0 ? "Lame gauche" : "Lame droite", Shape::Polygon,
                              {1, 1}, {0, 0}, {0.72f, 0.75f, 0.8f, 1}, 2);
    const float r = kBladeReach * side;
    blade.points = {{0.05f * side, 0.22f},
                    {r * 0.8f, 0.42f},
                    {r, 0.0f},
                    {r * 0.8f, -0.42f},
                    {0.05f * side, -0.22f}};
    if (side > 0) std::reverse(blade.points.begin(), blade.points.end());
  }
  blade_parts::addShape(w, o, "Fer", Shape::Rect, {0.24f, 0.5f}, {0, 0}, {0.3f, 0.3f, 0.34f, 1}, 3);
  Sprite& cue0 = blade_parts::addCue(w, o, "symboleUlt", {0.0f, 0.55f});
  Sprite& cue1 = blade_parts::addCue(w, o, "symboleUlt1", {0.0f, 0.85f});
  Sprite& cue2 = blade_parts::addCue(w, o, "symboleUlt2", {0.0f, 1.15f});

  // Held at the grip, the far end of the handle.
  if (GameObject* steering = m.steering.get())
    if (Rigidbody* handBody = steering->get<Rigidbody>()) {
      auto& hinge = o.add<HingeJoint>();
      hinge.setConnectedBody(handBody);
      hinge.setAnchor({0.0f, kHandleLength});
    }

  weapon_effects::addHit(w, o, m, {kDamage, 4.0f, 13.0f, 15.0f, 17.0f});
  GameObject& mountain = buildMountain(w, o, m);

  GameObject* root = m.root.get();
  GameObject* arm = root ? root->descendant(red ? "bras (3)" : "bras") : nullptr;

  auto& axe = o.add<Hache>();
  axe.PlayerOneOrTwo = red;
  axe.isBlue = !red;
  axe.rb = &body;
  axe.maniment = kManiment;
  axe.Bras = arm ? arm->get<Rigidbody>() : nullptr;
  axe.Corps = m.body ? m.body->get<Rigidbody>() : nullptr;
  axe.Montagne = ObjectRef(mountain);
  axe.symboleUlt = &cue0;
  axe.symboleUlt1 = &cue1;
  axe.symboleUlt2 = &cue2;
  axe.leftJoystick = leftJoystick(w, m);
  axe.rightJoystick = rightJoystick(w, m);
  axe.PowerAbility = Clip::Explosion;
}

}  // namespace fm
