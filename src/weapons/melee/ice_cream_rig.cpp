/*
 * Builds the cone with its origin at the mouth and its tip in the hand, then the ball it throws as
 * an inactive child, and last the IceCream component that links the two. The cone is turned first,
 * placed second and hinged third, since each step relies on the one before.
 */
#include "weapons/melee/ice_cream_rig.h"

#include "fighter/destroy_in_time.h"
#include "platform/audio.h"
#include "platform/physics.h"
#include "platform/render.h"
#include "weapons/effects.h"
#include "weapons/melee/ice_cream.h"

namespace fm {

using namespace weapon_mount;

void buildIceCream(World& w, const WeaponMount& m) {
  using namespace ice_cream_rig;
  const bool red = m.red;
  GameObject& o = weaponRoot(w, m, sideName("IceCream", red));
  // The turn has to come before the placement, which converts the cone's length through it: at -35
  // degrees the mouth lands about 0.69 across and 0.98 up from the hand.
  o.setRotation(red ? 35.0f : -35.0f);
  // The weapon's origin is the cone's mouth: place it above the hand.
  if (GameObject* hand = m.steering.get())
    o.setPosition(hand->position().xy() + o.toWorldDirection({0.0f, kConeLength}));

  auto& body = melee_parts::addHeldBody(o, kMass);
  auto& cone = o.add<CircleCollider>();
  cone.setRadius(kScoopRadius);
  auto& wafer = o.add<Sprite>(Shape::Polygon, Vec2(1, 1), Color(0.85f, 0.62f, 0.32f, 1.0f));
  wafer.points = {{-kMouthWidth * 0.5f, 0.0f}, {kMouthWidth * 0.5f, 0.0f}, {0.0f, -kConeLength}};
  wafer.sortingOrder = kWeaponOrder;
  {
    GameObject& grid = child(w, o, "Gaufre");
    auto& g = grid.add<LineRenderer>();
    // Points are in the cone's own space, so the waffle lines swing with it.
    g.useWorldSpace = false;
    g.points = {
        {-0.18f, -0.05f}, {0.08f, -0.55f}, {0.0f, -0.72f}, {0.18f, -0.05f}, {-0.08f, -0.55f}};
    g.startColor = g.endColor = {0.6f, 0.4f, 0.18f, 1.0f};
    g.startWidth = g.endWidth = 0.04f;
    g.sortingOrder = kWeaponOrder + 1;
  }
  // The scoop on top is the ready cue.
  auto& scoop = o.add<Sprite>(Shape::Circle, Vec2(kScoopRadius * 2.0f, kScoopRadius * 1.8f),
                              Color(1, 1, 1, 1));
  scoop.pivot = {0.0f, 0.1f};
  scoop.sortingOrder = kWeaponOrder + 2;
  // The anchor is the tip, 1.2 below the origin, which the placement above has already put on the
  // hand, so the hinge starts without a pull.
  melee_parts::holdAt(o, m.steering.get(), {0.0f, -kConeLength});
  weapon_effects::addHit(w, o, m, kCone);

  // The thrown scoop: a heavy ball that drips as it flies.
  GameObject& ball = w.create("Boule", &o);
  ball.setActive(false);
  ball.setLayer(o.layer());
  ball.setTag("arme");
  {
    auto& bb = ball.add<Rigidbody>();
    bb.setMass(kScoopMass);
    // Bullet collision keeps a fast ball from skipping through thin bodies between two steps.
    bb.setBullet(true);
    bb.setGravityScale(0.5f);
    ball.add<CircleCollider>().setRadius(kScoopRadius);
    const Color flavour = red ? Color(1.0f, 0.45f, 0.55f, 1.0f) : Color(0.55f, 1.0f, 0.85f, 1.0f);
    auto& s =
        ball.add<Sprite>(Shape::Circle, Vec2(kScoopRadius * 2.0f, kScoopRadius * 2.0f), flavour);
    s.sortingOrder = kWeaponOrder + 2;
    GameObject& drips = child(w, ball, "Gouttes");
    auto& p = drips.add<ParticleEmitter>();
    p.rate = 40.0f;
    p.lifetime = 0.4f;
    p.speed = 0.5f;
    p.gravity = 6.0f;
    p.size = 0.14f;
    p.endSize = 0.05f;
    p.startColor = flavour;
    p.endColor = {flavour.r, flavour.g, flavour.b, 0.0f};
    ball.add<DestroyInTime>().timeToDesactive = kScoopSteps;
    weapon_effects::addHit(w, ball, m, kScoop);
  }

  auto& ice = o.add<IceCream>();
  ice.PlayerOneOrTwo = red;
  // IceCream::paintCue reads this to swap the ready colour for red on the red side.
  ice.isBlue = !red;
  ice.rb = &body;
  ice.maniment = kManiment;
  ice.Montagne = ObjectRef(ball);
  ice.symboleUlt = &scoop;
  ice.leftJoystick = leftJoystick(w, m);
  ice.rightJoystick = rightJoystick(w, m);
  ice.PowerAbility = Clip::Pluck;
}

}  // namespace fm
