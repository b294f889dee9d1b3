/*
 * Assembles one side's pickaxe and the objects its three powers release. The pick itself gets a
 * body, handle and head colliders, a hold in the hand, its drawing and a logo for the next power.
 * The dynamite, rock, piston and blast go under a pool object at the scene root, where they do not
 * follow the pick's movements. The Pioche component is added last and receives references to all
 * of these, which it shows, moves and hides during play.
 */
#include "weapons/melee/pioche_rig.h"

#include "combat/collision_weapon.h"
#include "fighter/destroy_in_time.h"
#include "match/effacable.h"
#include "platform/audio.h"
#include "weapons/effects.h"
#include "weapons/explosion.h"
#include "weapons/melee/blade_parts.h"
#include "weapons/melee/pioche.h"

namespace fm {

using namespace weapon_mount;

namespace {

// Shared between the logos and the real objects, so that a logo has the colour of the power it
// announces.
constexpr Color kIron{0.5f, 0.52f, 0.56f, 1};
constexpr Color kRockColor{0.5f, 0.47f, 0.44f, 1};
constexpr Color kTntColor{0.85f, 0.15f, 0.12f, 1};

GameObject& poolEntry(World& w, GameObject& pool, const std::string& name, const WeaponMount& m) {
  GameObject& o = w.create(name, &pool);
  // Hidden before any component is added, so an entry stays idle until Pioche shows it.
  o.setActive(false);
  o.setLayer(weaponLayer(m.red));
  o.setTag("arme");
  return o;
}

void paintTntLogo(World& w, GameObject& logo) {
  blade_parts::addShape(w, logo, "Baton", Shape::Rect, {0.14f, 0.32f}, {0, -0.02f}, kTntColor, 12);
  blade_parts::addShape(w, logo, "Meche", Shape::Rect, {0.03f, 0.1f}, {0.02f, 0.18f},
                        {1, 0.85f, 0.3f, 1}, 12, -20.0f);
}

void paintRockLogo(World& w, GameObject& logo) {
  Sprite& s =
      blade_parts::addShape(w, logo, "Caillou", Shape::Polygon, {1, 1}, {0, 0}, kRockColor, 12);
  // The outline comes from these points, in the logo's own small units; the size of 1 by 1 leaves
  // them as written.
  s.points = {{-0.16f, -0.12f}, {-0.12f, 0.08f}, {0.0f, 0.16f}, {0.14f, 0.06f}, {0.16f, -0.12f}};
}

void paintPistonLogo(World& w, GameObject& logo) {
  blade_parts::addShape(w, logo, "Tige", Shape::Rect, {0.3f, 0.07f}, {0.02f, 0}, kIron, 12);
  blade_parts::addShape(w, logo, "Plaque", Shape::Rect, {0.07f, 0.28f}, {0.17f, 0}, kIron, 12);
  blade_parts::addShape(w, logo, "Cylindre", Shape::Rect, {0.12f, 0.18f}, {-0.14f, 0},
                        {0.3f, 0.3f, 0.34f, 1}, 12);
}

}  // namespace

void buildPioche(World& w, const WeaponMount& m) {
  using namespace pioche_rig;
  const bool red = m.red;
  GameObject& o = weaponRoot(w, m, sideName("Pioche", red));
  // The pick above the hand, leaning toward the opponent.
  o.setRotation(red ? -60.0f : -120.0f);

  auto& body = blade_parts::addBody(o, {kMass, 2.0f, 0.0f});
  auto& handle = o.add<BoxCollider>();
  handle.setSize({kHandleLength, kHandleWidth});
  // The handle lies along -x with one end at the object's origin, so the pick's tip is on the
  // negative side. The rotation above, -60 or -120, turns that side upward. Code that places
  // something at the tip must step along -x, as Pioche does.
  handle.setOffset({-kHandleLength * 0.5f, 0.0f});
  auto& head = o.add<BoxCollider>();
  head.setSize({0.22f, 1.3f});
  head.setOffset({-kHandleLength, 0.0f});
  blade_parts::holdInHand(o, m);

  // The handle is its own object, shown with the pick.
  GameObject& handleObject = child(w, o, sideName("Pioche", red, true).c_str());
  // This object carries just the handle's drawing; the collider for it is on the pick above.
  handleObject.setActive(false);
  handleObject.setTag("arme");
  handleObject.add<Effacable>();
  blade_parts::addShape(w, handleObject, "Manche", Shape::Rect, {kHandleLength, kHandleWidth},
                        {-kHandleLength * 0.5f, 0}, {0.45f, 0.3f, 0.15f, 1}, 0);
  Sprite& pick =
      blade_parts::addShape(w, o, "Pic", Shape::Polygon, {1, 1}, {-kHandleLength, 0.0f}, kIron, 2);
  // The outline is mirrored about y = 0, with its points at ±0.72 bent back toward the hand. The
  // head's collider reaches ±0.65, so the drawn tips stick out slightly beyond it.
  pick.points = {{0.05f, 0.1f},  {-0.02f, 0.45f}, {0.12f, 0.72f},   {-0.1f, 0.5f},
                 {-0.1f, -0.5f}, {0.12f, -0.72f}, {-0.02f, -0.45f}, {0.05f, -0.1f}};
  blade_parts::addShape(w, o, "Douille", Shape::Rect, {0.22f, 0.24f}, {-kHandleLength + 0.02f, 0},
                        {0.3f, 0.3f, 0.34f, 1}, 3);

  // The logo of the next power on the handle, and the recharge sign.
  GameObject& logo = child(w, o, "Logo");
  logo.setLocalPosition({-0.7f, 0.0f, 0.0f});
  logo.setActive(false);
  auto& frame = logo.add<Sprite>(Shape::Circle, Vec2(0.5f, 0.5f), Color(0.1f, 0.1f, 0.12f, 0.85f));
  frame.sortingOrder = kWeaponOrder + 10;
  blade_parts::addShape(w, logo, "Cadre", Shape::Circle, {0.56f, 0.56f}, {0, 0},
                        red ? Color(1, 1, 0, 1) : Color(0, 1, 1, 1), 9);
  // The index ties name, painting and wiring together: 0 is the dynamite, 1 the rock and 2 the
  // piston. Reordering the names means changing the paint calls and the references at the end too.
  GameObject* logos[3];
  const char* logoNames[3] = {"TntLogo", "RockLogo", "PistonLogo"};
  for (int i = 0; i < 3; ++i) {
    logos[i] = &child(w, logo, logoNames[i]);
    // Each logo is hidden apart from its parent, so both the frame and one logo must be switched
    // on for a power to appear.
    logos[i]->setActive(false);
  }
  paintTntLogo(w, *logos[0]);
  paintRockLogo(w, *logos[1]);
  paintPistonLogo(w, *logos[2]);
  // Sits at the same spot as the logo, since the two take turns: firing hides the logo and enables
  // the sign, and the end of the cooldown reverses that.
  Sprite& sign = blade_parts::addCue(w, o, "symboleUlt", {-0.7f, 0.0f}, 0.2f);
  sign.color = {0.25f, 0.25f, 0.28f, 1};
  sign.setEnabled(false);

  weapon_effects::addHit(w, o, m, {kDamage, 3.5f, 12.0f, 13.0f, 16.0f});

  // The pool of the three powers, at the scene root.
  GameObject& pool = w.create(red ? "PiocheRouge" : "PiocheBleu");
  const Ref<barre> bar = opposingBar(w, m);
  GameObject* opposing = opposingBody(w, m).get();
  // With no opponent body the reference stays empty, and the blast is still built.
  const Ref<Rigidbody> opposingRb = opposing ? opposing->get<Rigidbody>() : nullptr;

  ExplosionLook look;
  look.red = red;
  look.radius = 0.14f;
  look.damage = kBlastDamage;
  GameObject& blast = weapon_effects::buildExplosion(
      w, red ? "ExplosionPioche2" : "ExplosionPioche1", look, bar, opposingRb);
  // The blast hangs under the pool and not under the stick, because Dynamite hides the stick right
  // after setting it off and would hide a child blast with it.
  blast.setParent(&pool, false);

  GameObject& tnt = poolEntry(w, pool, red ? "Tnt2" : "Tnt1", m);
  {
    auto& tb = tnt.add<Rigidbody>();
    tb.setMass(0.3f);
    tb.setAngularDrag(0.5f);
    tnt.add<BoxCollider>().setSize({0.22f, 0.62f});
    auto& stick = tnt.add<Sprite>(Shape::Rect, Vec2(0.22f, 0.62f), kTntColor);
    stick.sortingOrder = kWeaponOrder;
    blade_parts::addShape(w, tnt, "Bande", Shape::Rect, {0.23f, 0.1f}, {0, 0.12f},
                          {0.95f, 0.9f, 0.8f, 1});
    GameObject& fuse = child(w, tnt, "Meche");
    // The stick is 0.62 long, so its top is at 0.31 and the sparks start just above it.
    fuse.setLocalPosition({0.0f, 0.36f, 0.0f});
    auto& sparks = fuse.add<ParticleEmitter>();
    sparks.rate = 60.0f;
    sparks.lifetime = 0.25f;
    sparks.speed = 2.0f;
    sparks.size = 0.12f;
    sparks.endSize = 0.02f;
    sparks.startColor = {1.0f, 0.9f, 0.4f, 1.0f};
    sparks.endColor = {1.0f, 0.3f, 0.1f, 0.0f};
    tnt.add<Dynamite>().Blast = ObjectRef(blast);
  }

  GameObject& rock = poolEntry(w, pool, red ? "Rocher2" : "Rocher1", m);
  {
    auto& rb = rock.add<Rigidbody>();
    rb.setMass(kRockMass);
    rb.setGravityScale(1.5f);
    rock.add<CircleCollider>().setRadius(kRockRadius);
    auto& s = rock.add<Sprite>(Shape::Polygon, Vec2(1, 1), kRockColor);
    // The drawing is angular but the collider is round. The corner at (-r, -0.6r) lies about 1.22
    // collider radii from the centre, so corners can overlap what the rock rests on.
    const float r = kRockRadius * 1.05f;
    s.points = {{-r, -0.6f * r}, {-0.9f * r, 0.4f * r}, {-0.3f * r, r}, {0.5f * r, 0.85f * r},
                {r, 0.1f * r},   {0.7f * r, -0.8f * r}, {0.0f, -r}};
    s.sortingOrder = kWeaponOrder;
    blade_parts::addShape(w, rock, "Eclat", Shape::Circle, {0.22f, 0.16f}, {-0.12f, 0.15f},
                          {0.62f, 0.6f, 0.57f, 1});
    CollisionWeapon& hit =
        weapon_effects::addHit(w, rock, m, {kRockDamage, 3.0f, 10.0f, 12.0f, 14.0f});
    // Set after addHit so that these values replace whatever it filled in; the piston's rod does
    // the same.
    hit.AttackOnlyEnnemy = true;
    hit.PlayerBout = nullptr;
    // Hides the rock after kRockLife steps, leaving it ready for another firing.
    rock.add<DestroyInTime>().timeToDesactive = kRockLife;
  }

  GameObject& piston = poolEntry(w, pool, red ? "Piston2" : "Piston1", m);
  {
    blade_parts::addShape(w, piston, "Cylindre", Shape::Rect, {0.8f, 0.62f}, {-0.35f, 0},
                          {0.28f, 0.29f, 0.33f, 1}, 4);
    GameObject& rod = child(w, piston, "Tige");
    rod.setTag("arme");
    auto& rodBody = rod.add<Rigidbody>();
    // Kinematic because PistonPush drives the rod with movePosition; contacts must not push it off
    // its path.
    rodBody.setBodyType(BodyType::Kinematic);
    auto& box = rod.add<BoxCollider>();
    box.setSize({0.26f, 1.1f});
    // Covers the plate drawn below, which has the same size and offset. The shaft and the cylinder
    // have no collider, so the plate is the part that strikes.
    box.setOffset({0.15f, 0.0f});
    blade_parts::addShape(w, rod, "Piston tige", Shape::Rect, {0.9f, 0.16f}, {-0.3f, 0}, kIron, 2);
    blade_parts::addShape(w, rod, "Piston plaque", Shape::Rect, {0.26f, 1.1f}, {0.15f, 0},
                          {0.62f, 0.64f, 0.68f, 1}, 3);
    CollisionWeapon& hit =
        weapon_effects::addHit(w, rod, m, {kPistonDamage, 4.0f, 12.0f, 14.0f, 16.0f});
    hit.AttackOnlyEnnemy = true;
    hit.PlayerBout = nullptr;
    // Without this reference PistonPush would still count its steps and hide the piston, but the
    // rod would not move.
    piston.add<PistonPush>().Rod = &rodBody;
  }

  auto& pioche = o.add<Pioche>();
  pioche.PlayerOneOrTwo = red;
  pioche.isBlue = !red;
  // The same body that holds the pick in the hand, so the component acts on the held weapon
  // itself.
  pioche.rb = &body;
  pioche.maniment = kManiment;
  pioche.Tnt = ObjectRef(tnt);
  pioche.Rock = ObjectRef(rock);
  pioche.Piston = ObjectRef(piston);
  pioche.symboleUlt = &sign;
  pioche.Logo = ObjectRef(logo);
  pioche.TntLogo = ObjectRef(*logos[0]);
  pioche.RockLogo = ObjectRef(*logos[1]);
  pioche.PistonLogo = ObjectRef(*logos[2]);
  pioche.leftJoystick = leftJoystick(w, m);
  pioche.rightJoystick = rightJoystick(w, m);
  pioche.PowerAbility = Clip::Pluck;
}

}  // namespace fm
