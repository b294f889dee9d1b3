/*
 * Builds the sword around one root object whose origin is the grip, so the hinge, collider and
 * sprites are all measured from the hand. The charge line and the dash puff are children and
 * follow the blade. `Sword` comes last and receives the body, line and effect made before it,
 * which relies on components keeping their addresses while more are added to the same object.
 */
#include "weapons/melee/sword_rig.h"

#include "combat/collision_weapon.h"
#include "platform/audio.h"
#include "platform/physics.h"
#include "platform/render.h"
#include "weapons/effects.h"
#include "weapons/melee/sword.h"

namespace fm {

using namespace weapon_mount;

void buildSword(World& w, const WeaponMount& m) {
  using namespace sword_rig;
  const bool red = m.red;
  GameObject* steering = m.steering.get();

  GameObject& o = weaponRoot(w, m, sideName("Sword", red));
  o.setRotation(red ? kTilt : -kTilt);

  // The blade runs along the sword's +y from the grip at its origin.
  // Weightless, so the blade keeps its angle until the hand swings it.
  auto& body = o.add<Rigidbody>();
  body.setMass(kMass);
  body.setAngularDrag(kAngularDrag);
  body.setGravityScale(0.0f);
  auto& box = o.add<BoxCollider>();
  box.setSize({kBladeWidth, kBladeLength + kGripLength});
  // The box covers grip and blade together: it is 2.75 long and centred at (2.3 - 0.45) / 2 =
  // 0.925, so it runs from -0.45 to 2.3.
  box.setOffset({0.0f, (kBladeLength - kGripLength) * 0.5f});

  auto& blade =
      o.add<Sprite>(Shape::Rect, Vec2(kBladeWidth, kBladeLength), Color(0.82f, 0.85f, 0.9f, 1.0f));
  blade.pivot = {0.0f, kBladeLength * 0.5f};
  blade.sortingOrder = kWeaponOrder;
  {
    GameObject& guard = child(w, o, "Garde");
    auto& s = guard.add<Sprite>(Shape::Capsule, Vec2(0.55f, 0.12f), Color(0.25f, 0.22f, 0.2f, 1));
    s.sortingOrder = kWeaponOrder + 2;
    GameObject& grip = child(w, o, "Poignee");
    auto& g = grip.add<Sprite>(Shape::Rect, Vec2(0.13f, kGripLength), Color(0.4f, 0.25f, 0.12f, 1));
    // The negative half length hangs the grip below the origin, from -0.45 to 0, where the blade
    // sprite begins.
    g.pivot = {0.0f, -kGripLength * 0.5f};
    g.sortingOrder = kWeaponOrder + 1;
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
  // The gauge runs toward negative y, so half a turn makes it point to the tip.
  chargeObject.setLocalRotation(180.0f);
  // This fits the full gauge onto the blade: 2.05 / 3.4 is about 0.603, so a full line reaches
  // 0.12 + 2.05 = 2.17, just short of the tip at 2.3. A change to the gauge's range needs the same
  // change here.
  const float along = (kBladeLength - 0.25f) / 3.4f;
  chargeObject.setLocalScale({along, along, 1.0f});
  auto& line = chargeObject.add<LineRenderer>();
  // Local points are what let the turn and scale above act on the line; world points would ignore
  // both.
  line.useWorldSpace = false;
  line.setPointCount(2);
  line.startColor = red ? kRedBase : kBlueBase;
  line.endColor = {1.0f, 1.0f, 1.0f, 1.0f};
  line.startWidth = 0.07f;
  line.endWidth = 0.05f;
  line.sortingOrder = kWeaponOrder + 3;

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
  // Hidden once it is set up, so the steady stream waits until the object is activated.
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
  hit.PlayerBout = m.steering;
  hit.AutreJoueur = opposingBar(w, m);
  // The opponent's body may be absent, and then `CorpsDeAutreStick` keeps its default.
  if (GameObject* opposing = opposingBody(w, m).get())
    hit.CorpsDeAutreStick = opposing->get<Rigidbody>();
  // The three slots of each kind share one clip, so the choice of slot makes no difference to the
  // sound.
  hit.CoupArme = hit.CoupArme2 = hit.CoupArme3 = Clip::Clash;
  hit.CoupStickman1 = hit.CoupStickman2 = hit.CoupStickman3 = Clip::Hit;
  weapon_effects::buildHitSpark(w, o, hit);

  auto& sword = o.add<Sword>();
  sword.PlayerOneOrTwo = red;
  sword.rbSword = &body;
  sword.speed2 = kSpeed2;
  sword.leftJoystick = leftJoystick(w, m);
  sword.rightJoystick = rightJoystick(w, m);
  sword.Gaz = ObjectRef(gaz);
  sword.SwordCharge = &line;
  sword.Jambe1 = m.legs[0];
  sword.Jambe2 = m.legs[1];
  sword.PowerAbility = Clip::Laser;
}

}  // namespace fm
