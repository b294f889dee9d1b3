// The weapon templates: for now the sword. Each weapon is built on both
// fighters, hidden, under the fighter's hand holder, and carries the
// removable marker so that the weapons nobody chose go at match start.
#include "scenes/weapon_rigs.h"

#include <string>

#include "combat/collision_weapon.h"
#include "fighter/destroy_in_time.h"
#include "match/effacable.h"
#include "platform/audio.h"
#include "platform/joystick.h"
#include "platform/physics.h"
#include "platform/render.h"
#include "weapons/melee/sword.h"

namespace fm {

namespace {

constexpr int kBlueWeaponLayer = 9;
constexpr int kRedWeaponLayer = 12;
// Drawn in front of the fighter's arm.
constexpr int kBladeOrder = 30;

GameObject* findAny(World& w, const char* name) {
  GameObject* o = w.find(name);
  return o ? o : w.findIncludingHidden(name);
}

Joystick* joystickOf(World& w, const ObjectRef& given, const char* name) {
  GameObject* o = given.get();
  if (!o) o = findAny(w, name);
  return o ? o->get<Joystick>() : nullptr;
}

GameObject& child(World& w, GameObject& parent, const char* name) {
  GameObject& o = w.create(name, &parent);
  o.setLayer(parent.layer());
  return o;
}

// A burst of sparks that hides itself shortly after each restart.
void buildSpark(World& w, GameObject& weapon, CollisionWeapon& hit) {
  GameObject& spark = child(w, weapon, "Etincelle");
  auto& p = spark.add<ParticleEmitter>();
  p.burst = 14;
  p.rate = 0.0f;
  p.emitting = false;
  p.lifetime = 0.3f;
  p.speed = 5.0f;
  p.size = 0.2f;
  p.endSize = 0.03f;
  p.gravity = 8.0f;
  p.startColor = {1.0f, 0.95f, 0.6f, 1.0f};
  p.endColor = {1.0f, 0.45f, 0.1f, 0.0f};
  p.drawingLayer = "Foreground";
  spark.add<DestroyInTime>().timeToDesactive = sword_rig::kSparkSteps;
  spark.setActive(false);
  hit.collision = ObjectRef(spark);
}

}  // namespace

GameObject& buildSword(World& w, const FighterRig& fighter, const WeaponRigOptions& options) {
  using namespace sword_rig;
  const bool red = options.red;
  GameObject* hand = fighter.hand.get();
  GameObject* steering = fighter.steering.get();

  GameObject& o = w.create(red ? "Sword2" : "Sword1", hand ? hand : fighter.root.get());
  o.setActive(false);
  o.setLayer(red ? kRedWeaponLayer : kBlueWeaponLayer);
  o.setTag("arme");
  if (hand) o.setPosition(hand->position().xy());
  o.setRotation(red ? kTilt : -kTilt);

  // The blade runs along the sword's +y from the grip at its origin.
  // Weightless, so the blade keeps its angle until the hand swings it.
  auto& body = o.add<Rigidbody>();
  body.setMass(kMass);
  body.setAngularDrag(kAngularDrag);
  body.setGravityScale(0.0f);
  auto& box = o.add<BoxCollider>();
  box.setSize({kBladeWidth, kBladeLength + kGripLength});
  box.setOffset({0.0f, (kBladeLength - kGripLength) * 0.5f});

  auto& blade =
      o.add<Sprite>(Shape::Rect, Vec2(kBladeWidth, kBladeLength), Color(0.82f, 0.85f, 0.9f, 1.0f));
  blade.pivot = {0.0f, kBladeLength * 0.5f};
  blade.sortingOrder = kBladeOrder;
  {
    GameObject& guard = child(w, o, "Garde");
    auto& s = guard.add<Sprite>(Shape::Capsule, Vec2(0.55f, 0.12f), Color(0.25f, 0.22f, 0.2f, 1));
    s.sortingOrder = kBladeOrder + 2;
    GameObject& grip = child(w, o, "Poignee");
    auto& g = grip.add<Sprite>(Shape::Rect, Vec2(0.13f, kGripLength), Color(0.4f, 0.25f, 0.12f, 1));
    g.pivot = {0.0f, -kGripLength * 0.5f};
    g.sortingOrder = kBladeOrder + 1;
  }

  // Held at the grip by the hand.
  if (steering)
    if (Rigidbody* handBody = steering->get<Rigidbody>()) {
      auto& hinge = o.add<HingeJoint>();
      hinge.setConnectedBody(handBody);
      hinge.setAnchor({0.0f, 0.0f});
    }

  // The charge line grows from the guard toward the tip as the gauge
  // (0 down to −3.4 along the line's own y) fills.
  GameObject& chargeObject = child(w, o, "SwordCharge");
  chargeObject.setLocalPosition({0.0f, 0.12f, 0.0f});
  chargeObject.setLocalRotation(180.0f);
  const float along = (kBladeLength - 0.25f) / 3.4f;
  chargeObject.setLocalScale({along, along, 1.0f});
  auto& line = chargeObject.add<LineRenderer>();
  line.useWorldSpace = false;
  line.setPointCount(2);
  line.startColor = red ? kRedBase : kBlueBase;
  line.endColor = {1.0f, 1.0f, 1.0f, 1.0f};
  line.startWidth = 0.07f;
  line.endWidth = 0.05f;
  line.sortingOrder = kBladeOrder + 3;

  // The dash effect: a puff trail while the dash runs.
  GameObject& gaz = child(w, o, "Gaz");
  gaz.setLocalPosition({0.0f, kBladeLength * 0.5f, 0.0f});
  {
    auto& p = gaz.add<ParticleEmitter>();
    p.rate = 90.0f;
    p.lifetime = 0.35f;
    p.speed = 1.5f;
    p.size = 0.35f;
    p.endSize = 0.05f;
    p.startColor = red ? Color(1.0f, 0.6f, 0.3f, 0.8f) : Color(0.4f, 0.8f, 1.0f, 0.8f);
    p.endColor = {1.0f, 1.0f, 1.0f, 0.0f};
  }
  gaz.setActive(false);

  auto& hit = o.add<CollisionWeapon>();
  hit.BlueObject = !red;
  hit.RedObject = red;
  hit.AttackOnlyEnnemy = false;
  hit.DAMAGE = kDamage;
  hit.chocpowerWeapon = kChocWeapon;
  hit.chocpowerTete = kChocTete;
  hit.chocpowerMember = kChocMember;
  hit.chocpowerSmallMember = kChocSmallMember;
  hit.PlayerBout = fighter.steering;
  Ref<barre> bar = options.opposingBar;
  if (!bar)
    if (GameObject* b = findAny(w, red ? "Barre Gauche" : "Barre Droite")) bar = b->get<barre>();
  hit.AutreJoueur = bar;
  GameObject* opposing = options.opposingBody.get();
  if (!opposing) opposing = findAny(w, red ? "Corps" : "Corps d");
  if (opposing) hit.CorpsDeAutreStick = opposing->get<Rigidbody>();
  hit.CoupArme = hit.CoupArme2 = hit.CoupArme3 = Clip::Clash;
  hit.CoupStickman1 = hit.CoupStickman2 = hit.CoupStickman3 = Clip::Hit;
  buildSpark(w, o, hit);

  auto& sword = o.add<Sword>();
  sword.PlayerOneOrTwo = red;
  sword.rbSword = &body;
  sword.speed2 = kSpeed2;
  sword.leftJoystick = joystickOf(w, options.leftJoystick, "Left Joystick");
  sword.rightJoystick = joystickOf(w, options.rightJoystick, "Right Joystick");
  sword.Gaz = ObjectRef(gaz);
  sword.SwordCharge = &line;
  sword.Jambe1 = fighter.legs[0];
  sword.Jambe2 = fighter.legs[1];
  sword.PowerAbility = Clip::Laser;

  o.add<Effacable>();
  return o;
}

void attachWeapons(World& w, const FighterRig& fighter, const WeaponRigOptions& options) {
  buildSword(w, fighter, options);
}

weaponChoose& buildWeaponChooser(World& w, GameObject* parent) {
  GameObject& o = w.create("weaponChoose", parent);
  const bool wasShown = o.activeSelf();
  o.setActive(false);  // linked before its hooks run
  auto& chooser = o.add<weaponChoose>();
  for (const std::string& name : weaponChoose::allObjectNames())
    if (GameObject* weapon = findAny(w, name.c_str())) *chooser.objectField(name) = weapon;
  for (const std::string& name : weaponChoose::poolNames())
    if (GameObject* pool = findAny(w, name.c_str())) {
      std::vector<ObjectRef>& entries = *chooser.poolField(name);
      for (GameObject* entry : pool->children()) entries.emplace_back(entry);
    }
  o.setActive(wasShown);
  return chooser;
}

}  // namespace fm
