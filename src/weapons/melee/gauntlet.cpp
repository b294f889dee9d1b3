/*
 * Runs the boxing gloves from one component that drives both hands. Each fixed step steers the
 * other hand, reads the aim, arms or fires the power, and then plays the punch. Two counters start
 * together on firing: UltTime walks through the rocket, the fists' launch and the gloves' return,
 * while Cooldown holds back the next arming. The sprites and colliders gathered in onCreate are
 * what showGloves switches, so it must have run before a punch.
 */
#include "weapons/melee/gauntlet.h"

#include <cmath>

#include "fighter/player_direction.h"
#include "platform/counters.h"
#include "platform/fields.h"
#include "platform/maths.h"
#include "weapons/melee/power_kit.h"

namespace fm {

using power_kit::setShown;

namespace {

Rigidbody* bodyOf(const ObjectRef& o) {
  GameObject* g = o.get();
  return g ? g->get<Rigidbody>() : nullptr;
}

void moveBy(Rigidbody* body, Vec2 delta) {
  if (body) body->movePosition(body->position() + delta);
}

}  // namespace

void Gauntlet::describe(Fields& f) {
  describeFrame(f, {FrameField::SkinChoose});
  f.add("bras", bras);
  f.add("SecondAngle", SecondAngle);
  describeFrame(f, {FrameField::PlayerOneOrTwo, FrameField::direction});
  f.add("power", power);
  describeFrame(f, {FrameField::leftJoystick, FrameField::rightJoystick});
  f.add("rb", rb);
  f.add("speed", speed);
  f.add("speedMain", speedMain);
  describeFrame(f,
                {FrameField::directionChosen, FrameField::timeFirsAtt, FrameField::PowerhitReady});
  f.add("Distance", Distance);
  f.add("BoomGrab", BoomGrab);
  describeFrame(f, {FrameField::DirPlayer, FrameField::JoystickOnZero});
  f.add("Veloce", Veloce);
  f.add("AutreMain", AutreMain);
  f.add("AutreGloves", AutreGloves);
  f.add("UltTime", UltTime);
  f.add("imageGant", imageGant);
  f.add("autreImageGant", autreImageGant);
  f.add("Cooldown", Cooldown);
  f.add("Directionplayer", Directionplayer);
  f.add("Propulse1", Propulse1);
  f.add("Propulse2", Propulse2);
  f.add("PunchJet1", PunchJet1);
  f.add("PunchJet2", PunchJet2);
  f.add("KnockBack", KnockBack);
  f.add("KnockBackTaille", KnockBackTaille);
  describeAudio(f);
  describeManagers(f);
}

void Gauntlet::onCreate() {
  frameSetUp();
  if (RadialForceField* field = KnockBack.get()) field->setMagnitude(kKnockBackStrength);
  if (CircleCollider* area = KnockBackTaille.get()) area->setRadius(kKnockBackRadius);
  // The rig builds this hinge switched off, so the main glove is not held by it until here.
  if (HingeJoint* grab = BoomGrab.get()) grab->setEnabled(true);
  rb = object().get<Rigidbody>();
  // Emptied first, so that running the set-up again would not list the same parts twice.
  gloveSprites_.clear();
  gloveColliders_.clear();
  for (GameObject* glove : {&object(), AutreGloves.get()}) {
    if (!glove) continue;
    for (Sprite* s : glove->getAll<Sprite>()) gloveSprites_.emplace_back(s);
    for (Collider* c : glove->getAll<Collider>()) gloveColliders_.emplace_back(c);
  }
}

void Gauntlet::paintGloves(Color c) {
  if (Sprite* s = imageGant.get()) s->color = c;
  if (Sprite* s = autreImageGant.get()) s->color = c;
}

// Switches the parts and not the objects: the main glove's object also carries this component and
// is the parent of both fists, which must go on while the gloves are out of sight.
void Gauntlet::showGloves(bool on) {
  for (const Ref<Sprite>& s : gloveSprites_)
    if (Sprite* sprite = s.get()) sprite->setEnabled(on);
  for (const Ref<Collider>& c : gloveColliders_)
    if (Collider* collider = c.get()) collider->setEnabled(on);
}

// The fist is placed and turned before it is shown, so it does not appear at its old spot. As
// power has length 1, the impulse is kFistImpulse in strength however far the stick was pushed.
void Gauntlet::launch(const ObjectRef& fist, Vec2 from, float angle) {
  GameObject* o = fist.get();
  if (!o) return;
  o->setPosition(from);
  o->setRotation(angle);
  o->setActive(true);
  if (Rigidbody* body = o->get<Rigidbody>()) body->addImpulse(power * kFistImpulse);
}

void Gauntlet::onFixedStep() {
  const float dt = stepLength();
  countUp(timeFirsAtt);
  // Shortly after the feet touched something the other hand follows the
  // aim as well (the aim of the previous step).
  if (PlayerDirection* pd = Directionplayer.get(); pd && pd->ColTime > 0)
    moveBy(bodyOf(AutreMain), direction * (speedMain / kSecondHandSlowdown) * dt);

  direction = readAim().normalized();
  // The shot goes off when the aim is back at zero, so the last real aim has to be kept for it.
  if (direction.length() != 0.0f) power = direction;

  const float len = direction.length();
  // Pushing the stick arms the power and letting it go fires it, in the test below.
  if (len > kArmingAim && warmedUp() && Cooldown <= kArmFrom) PowerhitReady = true;
  if (len == 0.0f && PowerhitReady && !JoystickOnZero) {
    directionChosen = true;
    PowerhitReady = false;
    paintGloves({0, 0, 0, 1});
  }

  if (directionChosen) {
    playPowerSound();
    directionChosen = false;
    // UltTime is already lowered to 149 in this same step, while Cooldown stays at 239 until the
    // next one.
    UltTime = kUltTime;
    Cooldown = kCooldown;
  } else if (Cooldown > 0) {
    --Cooldown;
    if (Cooldown == kArmFrom) paintGloves({1, 1, 1, 1});
  }

  if (UltTime <= 0) return;
  --UltTime;
  GameObject* other = AutreGloves.get();
  // Runs for UltTime 149 down to 121, which is 29 steps; at 120 nothing happens.
  if (UltTime >= kRocketUntil) {
    moveBy(bodyOf(AutreGloves), power * speed * dt);
    moveBy(rb.get(), power * (speed / kGloveSlowdown) * dt);
    setShown(Propulse1, true);
    setShown(Propulse2, true);
  } else if (UltTime == kLaunchAt) {
    showGloves(false);
    setShown(Propulse1, false);
    setShown(Propulse2, false);
    // A fist still out from an earlier punch is hidden first, so launch shows it afresh.
    setShown(PunchJet1, false);
    setShown(PunchJet2, false);
    // The fists' front (their own down) along the punch.
    const float angle = maths::atan2(power.y, power.x) * 57.29578f + 90.0f;
    // Aiming right, (1, 0), gives 0 + 90 = 90 degrees, which turns the fist's down to the right.
    launch(PunchJet1, object().position().xy(), angle);
    if (other) launch(PunchJet2, other->position().xy(), angle);
  } else if (UltTime == kBackAt) {
    showGloves(true);
  }
}

void Gauntlet::onHide() {
  // Clearing UltTime keeps the punch from resuming halfway when the gloves are shown again.
  // Cooldown is left as it is, so putting the gloves away does not reset the wait.
  if (UltTime > 0) {
    UltTime = 0;
    showGloves(true);
  }
  setShown(Propulse1, false);
  setShown(Propulse2, false);
  setShown(PunchJet1, false);
  setShown(PunchJet2, false);
}

}  // namespace fm
