/*
 * Builds the pair of boxing gloves and everything their punch needs. Both gloves come from
 * buildGlove, one for the steering hand and one for the free hand; each gets a hidden jet, and two
 * hidden fists are made under the main glove. A single Gauntlet component on the main glove then
 * receives references to all these pieces and runs them, so it is added after they exist. Pieces
 * it shows and hides, such as jets and fists, start inactive.
 */
#include "weapons/melee/gauntlet_rig.h"

#include "combat/collision_weapon.h"
#include "fighter/destroy_in_time.h"
#include "fighter/player_direction.h"
#include "platform/audio.h"
#include "platform/physics.h"
#include "platform/render.h"
#include "weapons/effects.h"
#include "weapons/melee/gauntlet.h"
#include "weapons/melee/power_kit.h"

namespace fm {

using namespace weapon_mount;
using namespace power_kit;

namespace {

using namespace gauntlet_rig;

Color gloveColor(bool red) {
  return red ? Color(0.85f, 0.1f, 0.1f, 1.0f) : Color(0.1f, 0.3f, 0.95f, 1.0f);
}

// A glove hinged to `hand`; returns its pad, the ready cue.
Sprite& buildGlove(World& w, const WeaponMount& m, GameObject& g, GameObject* hand) {
  // The glove is moved onto the hand before the hinge is made, so the two are joined where they
  // meet. With no hand it stays where its root was placed.
  if (hand) g.setPosition(hand->position().xy());
  weaponBody(g, kGloveMass, 2.0f);
  g.add<CircleCollider>().setRadius(kGloveRadius);
  paint(g, Shape::Circle, Vec2(kGloveRadius, kGloveRadius) * 2.3f, gloveColor(m.red), kWeaponOrder);
  paint(g, Shape::Rect, {kGloveRadius * 1.6f, kGloveRadius * 0.7f}, {0.95f, 0.95f, 0.95f, 1},
        kWeaponOrder + 1, {0.0f, -kGloveRadius * 0.95f});
  // This pad is returned because Gauntlet repaints it: black when the power fires, white when it
  // can be armed again.
  auto& pad = paint(g, Shape::Circle, Vec2(kGloveRadius, kGloveRadius) * 1.1f, {1, 1, 1, 1},
                    kWeaponOrder + 2, {0.0f, kGloveRadius * 0.25f});
  if (HingeJoint* grab = holdBy(g, hand)) grab->setEnabled(false);  // switched on by the gloves
  weapon_effects::addHit(w, g, m,
                         {.damage = kDamage, .head = 9.0f, .member = 10.0f, .smallMember = 12.0f});
  return pad;
}

// The flame is drawn one order below the glove, so it comes out from behind it. It stays hidden
// until the rocket part of the punch.
GameObject& buildJet(World& w, GameObject& glove) {
  GameObject& jet = child(w, glove, "Propulseur");
  puff(jet,
       {.start = {1.0f, 0.85f, 0.3f, 1.0f},
        .end = {1.0f, 0.25f, 0.05f, 0.0f},
        .rate = 120.0f,
        .lifetime = 0.3f,
        .speed = 1.5f,
        .size = 0.45f,
        .endSize = 0.1f,
        .spread = 360.0f},
       kWeaponOrder - 1);
  jet.setActive(false);
  return jet;
}

// A flying fist: its front is its own down, the flame trails up.
GameObject& buildFist(World& w, const WeaponMount& m, GameObject& glove, const char* name) {
  GameObject& fist = child(w, glove, name);
  fist.setTag("arme");
  auto& body = fist.add<Rigidbody>();
  body.setMass(kFistMass);
  body.setGravityScale(0.15f);
  // A bullet body gets continuous collision against other moving bodies too, so a fast fist does
  // not pass through a limb between two steps.
  body.setBullet(true);
  fist.add<CircleCollider>().setRadius(kFistRadius);
  paint(fist, Shape::Circle, Vec2(kFistRadius, kFistRadius) * 2.4f, gloveColor(m.red),
        kWeaponOrder + 2);
  paint(fist, Shape::Rect, {kFistRadius * 1.6f, kFistRadius * 0.8f}, {0.95f, 0.95f, 0.95f, 1},
        kWeaponOrder + 3, {0.0f, kFistRadius * 1.1f});
  GameObject& flame = child(w, fist, "Flamme");
  // At 0.34 * 1.4 = 0.476 above the centre the flame starts outside the collider, on the side away
  // from the front.
  flame.setLocalPosition({0.0f, kFistRadius * 1.4f, 0.0f});
  puff(flame,
       {.start = {1.0f, 0.8f, 0.25f, 1.0f},
        .end = {0.9f, 0.2f, 0.05f, 0.0f},
        .rate = 90.0f,
        .lifetime = 0.35f,
        .speed = 3.0f,
        .size = 0.5f,
        .spread = 25.0f},
       kWeaponOrder + 1);
  weapon_effects::addHit(w, fist, m,
                         {.damage = kFistDamage,
                          .head = 14.0f,
                          .member = 14.0f,
                          .smallMember = 16.0f,
                          .onlyEnemy = true});

  // The knock-back around the fist (strength and radius set by the gloves).
  GameObject& blast = child(w, fist, "KnockBack");
  auto& area = blast.add<CircleCollider>();
  area.setTrigger(true);
  area.setRadius(Gauntlet::kKnockBackRadius);
  auto& field = blast.add<RadialForceField>();
  // The blast acts on the layers of the opponent's body mask, so the thrower is not pushed by
  // their own fist.
  field.setMask(opponentBodyMask(m.red));
  field.setMagnitude(Gauntlet::kKnockBackStrength);
  field.setFalloff(Falloff::InverseSquared);
  field.setDistanceScale(kKnockBackDistanceScale);
  fist.add<DestroyInTime>().timeToDesactive = kFistSteps;
  // Gauntlet::launch places the fist in the world and shows it, so the local position it has here
  // does not matter.
  fist.setActive(false);
  return fist;
}

}  // namespace

void buildBoxingGloves(World& w, const WeaponMount& m) {
  const bool red = m.red;
  GameObject* steering = m.steering.get();
  GameObject& main = weaponRoot(w, m, sideName("Punch", red));
  Sprite& pad = buildGlove(w, m, main, steering);

  GameObject& other = weaponRoot(w, m, sideName("Punch", red, true));
  GameObject* freeHand = m.freeHand.get();
  // Under the free hand the second glove moves and is hidden along with that hand instead of the
  // weapon root's usual parent.
  if (freeHand) other.setParent(freeHand);
  Sprite& otherPad = buildGlove(w, m, other, freeHand);

  GameObject& jet1 = buildJet(w, main);
  GameObject& jet2 = buildJet(w, other);
  GameObject& fist1 = buildFist(w, m, main, "Poing 1");
  // The second fist also belongs to the main glove, though it is launched from the other glove's
  // position. Hiding the main glove therefore takes both fists away.
  GameObject& fist2 = buildFist(w, m, main, "Poing 2");

  auto& gloves = main.add<Gauntlet>();
  gloves.PlayerOneOrTwo = red;
  gloves.leftJoystick = leftJoystick(w, m);
  gloves.rightJoystick = rightJoystick(w, m);
  gloves.speed = kSpeed;
  gloves.speedMain = kSpeedMain;
  // This is the hinge buildGlove left switched off; Gauntlet::onCreate turns it on through this
  // reference.
  gloves.BoomGrab = main.get<HingeJoint>();
  gloves.AutreMain = m.freeHand;
  gloves.AutreGloves = ObjectRef(other);
  gloves.imageGant = &pad;
  gloves.autreImageGant = &otherPad;
  // Without a steering hand this stays empty, and Gauntlet then skips the extra steering of the
  // other hand.
  if (steering) gloves.Directionplayer = steering->get<PlayerDirection>();
  gloves.Propulse1 = ObjectRef(jet1);
  gloves.Propulse2 = ObjectRef(jet2);
  gloves.PunchJet1 = ObjectRef(fist1);
  gloves.PunchJet2 = ObjectRef(fist2);
  // Gauntlet sets strength and radius again through these two references, which reach the first
  // fist's blast. The second fist keeps the values from buildFist, taken from the same constants.
  if (GameObject* blast = fist1.child("KnockBack")) {
    gloves.KnockBack = blast->get<RadialForceField>();
    gloves.KnockBackTaille = blast->get<CircleCollider>();
  }
  gloves.PowerAbility = Clip::Explosion;
  // The other glove's own hinge holds from the start.
  if (HingeJoint* grab = other.get<HingeJoint>()) grab->setEnabled(true);
}

}  // namespace fm
