/*
 * Builds one side's javelin weapon from three objects: a wrap on the free hand, the javelin held
 * against the forearm, and a second javelin that waits hidden until it is thrown. Both javelins
 * share one drawing routine and the same box dimensions, but have their own bodies and hit values.
 * The Lancier component receives the thrown one as Montagne, along with the two arms it pushes.
 */
#include "weapons/melee/lancier_rig.h"

#include "fighter/destroy_in_time.h"
#include "platform/audio.h"
#include "platform/physics.h"
#include "platform/render.h"
#include "weapons/effects.h"
#include "weapons/melee/lancier.h"

namespace fm {

using namespace weapon_mount;

namespace {

// The javelin's look, shared by the held and the thrown one.
void drawJavelin(World& w, GameObject& o) {
  using namespace lancier_rig;
  // The shaft is 2.4 long, from -0.9 to 1.5, so its centre lies at 0.3; the head's triangle
  // carries on from 1.5 to 1.9.
  auto& shaft =
      o.add<Sprite>(Shape::Rect, Vec2(kWidth, kHeadBase - kButt), Color(0.72f, 0.55f, 0.3f, 1.0f));
  shaft.pivot = {0.0f, (kHeadBase + kButt) * 0.5f};
  shaft.sortingOrder = kWeaponOrder;
  GameObject& head = child(w, o, "Pointe");
  auto& s = head.add<Sprite>(Shape::Polygon, Vec2(1, 1), Color(0.78f, 0.8f, 0.85f, 1.0f));
  s.points = {{-0.13f, kHeadBase}, {0.13f, kHeadBase}, {0.0f, kHeadTip}};
  s.sortingOrder = kWeaponOrder + 1;
}

}  // namespace

void buildLancier(World& w, const WeaponMount& m) {
  using namespace lancier_rig;
  const bool red = m.red;
  // The forearm may be missing, which is why it is tested again before its body is handed to the
  // component.
  GameObject* forearm = melee_parts::fighterPart(m, "bras", "bras (3)");

  // The wrap on the free hand that pushes back.
  GameObject& wrap =
      melee_parts::secondObject(w, m, m.freeHand.get(), sideName("Spear", red, true));
  {
    auto& s = wrap.add<Sprite>(Shape::Circle, Vec2(0.34f, 0.34f), Color(0.45f, 0.3f, 0.15f, 1.0f));
    s.sortingOrder = 22;
  }

  GameObject& o = weaponRoot(w, m, sideName("Spear", red));
  auto& body = melee_parts::addHeldBody(o, kMass);
  auto& box = o.add<BoxCollider>();
  box.setSize({kWidth * 1.8f, kHeadTip - kButt});
  box.setOffset({0.0f, (kHeadTip + kButt) * 0.5f});
  drawJavelin(w, o);
  // The ready cue: the binding at the grip.
  GameObject& binding = child(w, o, "Symbole");
  auto& cue = binding.add<Sprite>(Shape::Rect, Vec2(0.18f, 0.32f), Color(1, 1, 1, 1));
  cue.pivot = {0.0f, kGrip};
  cue.sortingOrder = kWeaponOrder + 2;
  // The hinge anchor and the cue both use kGrip, so the binding is drawn where the hand holds the
  // shaft.
  melee_parts::holdInArm(o, forearm, m.steering.get(), {0.0f, kGrip}, kPlay);
  weapon_effects::addHit(w, o, m, kHeld);

  // The javelin that flies: a heavy, fast body that turns into its flight.
  GameObject& thrown = w.create("Javelot", &o);
  // Hidden before its parts are added, the javelin stays out of play until firePower places it at
  // the weapon and shows it.
  thrown.setActive(false);
  thrown.setLayer(o.layer());
  thrown.setTag("arme");
  {
    auto& tb = thrown.add<Rigidbody>();
    // With mass 1, the throw's impulse of 25 per unit of aim gives 25 units a second at full aim.
    tb.setMass(kThrownMass);
    // Continuous collision keeps this thin, fast body from passing through things between two
    // steps.
    tb.setBullet(true);
    tb.setGravityScale(0.6f);
    tb.setAngularDrag(1.0f);
    auto& tbox = thrown.add<BoxCollider>();
    // These are the held javelin's box dimensions; change both together so that the thrown one
    // still matches its drawing.
    tbox.setSize({kWidth * 1.8f, kHeadTip - kButt});
    tbox.setOffset({0.0f, (kHeadTip + kButt) * 0.5f});
    drawJavelin(w, thrown);
    GameObject& trail = child(w, thrown, "Sillage");
    auto& p = trail.add<ParticleEmitter>();
    // At 60 particles a second living 0.25 seconds each, about 15 are alive at once.
    p.rate = 60.0f;
    p.lifetime = 0.25f;
    p.speed = 0.3f;
    p.size = 0.16f;
    p.endSize = 0.02f;
    p.startColor = red ? Color(1.0f, 0.85f, 0.3f, 0.8f) : Color(0.4f, 1.0f, 1.0f, 0.8f);
    p.endColor = {1, 1, 1, 0};
    // This turns the object's +y into its velocity, so the javelin has to be drawn with its head
    // toward +y.
    thrown.add<JavelotVol>();
    thrown.add<DestroyInTime>().timeToDesactive = kFlightSteps;
    weapon_effects::addHit(w, thrown, m, kThrown);
  }

  auto& javelin = o.add<Lancier>();
  javelin.PlayerOneOrTwo = red;
  javelin.isBlue = !red;
  javelin.rb = &body;
  javelin.Montagne = ObjectRef(thrown);
  // The weapon arm is pushed along the aim with maniment, and the other arm against it with the
  // smaller ReculLance.
  javelin.maniment = kManiment;
  javelin.ReculLance = kReculLance;
  if (forearm) javelin.Bras = forearm->get<Rigidbody>();
  if (GameObject* other = m.freeForearm.get()) javelin.AutreBras = other->get<Rigidbody>();
  if (GameObject* chest = m.body.get()) javelin.Corps = ObjectRef(chest);
  javelin.symboleUlt = &cue;
  javelin.leftJoystick = leftJoystick(w, m);
  javelin.rightJoystick = rightJoystick(w, m);
  javelin.PowerAbility = Clip::Shot;
}

}  // namespace fm
