/*
 * Turns a stick or the computer's aim into a weapon's power: pushing the stick arms it, letting go
 * sets directionChosen, and the weapon's own physics step consumes that flag. One family then
 * fires at once and waits out a cooldown, while the other spends a gauge on a dash that drives the
 * weapon's body over several steps. Both run frameSetUp before weaponSetUp, and both read the aim
 * before they apply the arming rule. The last non-zero aim is kept apart from direction, because
 * direction is zero at the moment of release.
 */
#include "combat/weapon_frame.h"

#include "fighter/jambe.h"
#include "fighter/player_direction.h"
#include "platform/counters.h"
#include "platform/fields.h"
#include "platform/services.h"

namespace fm {

// ------------------------------------------------------------ WeaponFrame

void WeaponFrame::frameSetUp() {
  World& w = world();
  if (!source)
    if (GameObject* o = w.find("SoundEffect")) source = o->get<AudioSource>();
  Manager = w.find("GameManager");
  gManag = Manager ? Manager->get<GameManager>() : GameManager::find(w);
  SkinChoose = GameManager::find(w);
  if (PlayerOneOrTwo) {
    GameObject* bout = w.find("bout2");
    // The second search also reaches a bout2 that is hidden at set-up, so DirPlayer is not left
    // empty for it.
    if (!bout) bout = w.findIncludingHidden("bout2");
    DirPlayer = bout ? bout->get<PlayerDirection>() : nullptr;
  }
}

bool WeaponFrame::computerAims() const { return PlayerOneOrTwo && DirPlayer && DirPlayer->AI; }

// The computer's aim returns before JoystickOnZero is written, so the flag keeps its earlier
// value. Without a stick the aim is zero and the flag false, which readinessRule takes as a
// release if the power is armed.
Vec2 WeaponFrame::readAim() {
  if (computerAims()) return DirPlayer->direction * kComputerAimScale;
  Joystick* stick = nullptr;
  if (PlayerOneOrTwo) {
    stick = rightJoystick.get();
  } else {
    // One human against the computer plays blue with the right stick
    // unless left-handed.
    GameManager* gm = SkinChoose.get();
    bool rightHanded = gm && gm->OnePlayer && !gm->LeftUser;
    stick = rightHanded ? rightJoystick.get() : leftJoystick.get();
  }
  if (!stick) {
    JoystickOnZero = false;
    return {};
  }
  stick->update();
  JoystickOnZero = stick->isTouching();
  return stick->input();
}

// Letting go means an aim of exactly zero with no touch: a finger resting at the centre keeps the
// power armed. CooldownWeapon and GaugeWeapon normalize direction before calling this, so the
// length tested is 0 or about 1, not how far the stick is pushed.
void WeaponFrame::readinessRule() {
  float len = direction.length();
  if (len > kArmingAim && warmedUp()) PowerhitReady = true;
  if (len == 0.0f && PowerhitReady && !JoystickOnZero) {
    PowerhitReady = false;
    directionChosen = true;
  }
}

float WeaponFrame::stepLength() const { return world().time().fixedStep; }

void WeaponFrame::handlingPush(Rigidbody* body, Vec2 aim, float strength) {
  // The force is scaled by the step length, so a different physics step changes how strong the
  // same strength feels.
  if (body) body->addForce(aim * strength * stepLength());
}

void WeaponFrame::playPowerSound() {
  if (AudioSource* s = source.get()) s->playOneShot(PowerAbility);
}

void WeaponFrame::describeFrame(Fields& f, std::initializer_list<FrameField> fields) {
  for (FrameField field : fields) describeFrameField(f, field);
}

void WeaponFrame::describeFrameField(Fields& f, FrameField field) {
  switch (field) {
    case FrameField::SkinChoose:
      f.add("SkinChoose", SkinChoose);
      break;
    case FrameField::gManag:
      f.add("gManag", gManag);
      break;
    case FrameField::Manager:
      f.add("Manager", Manager);
      break;
    case FrameField::Camera:
      f.add("Camera", Camera);
      break;
    case FrameField::PlayerOneOrTwo:
      f.add("PlayerOneOrTwo", PlayerOneOrTwo);
      break;
    case FrameField::leftJoystick:
      f.add("leftJoystick", leftJoystick);
      break;
    case FrameField::rightJoystick:
      f.add("rightJoystick", rightJoystick);
      break;
    case FrameField::direction:
      f.add("direction", direction);
      break;
    case FrameField::JoystickOnZero:
      f.add("JoystickOnZero", JoystickOnZero);
      break;
    case FrameField::DirPlayer:
      f.add("DirPlayer", DirPlayer);
      break;
    case FrameField::timeFirsAtt:
      f.add("timeFirsAtt", timeFirsAtt);
      break;
    case FrameField::PowerhitReady:
      f.add("PowerhitReady", PowerhitReady);
      break;
    case FrameField::directionChosen:
      f.add("directionChosen", directionChosen);
      break;
    case FrameField::source:
      f.add("source", source);
      break;
    case FrameField::PowerAbility:
      f.add("PowerAbility", PowerAbility);
      break;
    // CooldownWeapon's own; the other families do not have them.
    case FrameField::Power:
    case FrameField::Cooldown:
    case FrameField::maniment:
    case FrameField::rb:
      break;
  }
}

void WeaponFrame::describeAudio(Fields& f) {
  describeFrame(f, {FrameField::source, FrameField::PowerAbility});
}

void WeaponFrame::describeManagers(Fields& f) {
  describeFrame(f, {FrameField::gManag, FrameField::Manager, FrameField::Camera});
}

// --------------------------------------------------------- CooldownWeapon

void CooldownWeapon::describeFrameField(Fields& f, FrameField field) {
  switch (field) {
    case FrameField::Power:
      f.add("Power", Power);
      break;
    case FrameField::Cooldown:
      f.add("Cooldown", Cooldown);
      break;
    case FrameField::maniment:
      f.add("maniment", maniment);
      break;
    case FrameField::rb:
      f.add("rb", rb);
      break;
    default:
      WeaponFrame::describeFrameField(f, field);
      break;
  }
}

void CooldownWeapon::onCreate() {
  frameSetUp();
  if (!rb) rb = object().get<Rigidbody>();
  // A weapon may start with a cooldown still to run, so the cue follows Cooldown instead of
  // starting as ready.
  paintCue(Cooldown <= 0 ? readyColor() : afterFiringColor());
  weaponSetUp();
}

void CooldownWeapon::countStep() {
  countUp(timeFirsAtt);
  countDown(Cooldown);
  if (Cooldown <= 0) paintCue(readyColor());
}

// Power outlives the release: an aim of (3, 4) is stored as (0.6, 0.8) and stays when direction
// drops to zero. A sling stores no new aim while Cooldown is at slingHoldFrom or above.
void CooldownWeapon::aimAndRemember() {
  direction = readAim().normalized();
  bool remember = !sling || Cooldown < slingHoldFrom;
  if (remember && direction.length() != 0.0f) Power = direction;
}

void CooldownWeapon::chargeRule() {
  // Only a pushed stick is turned away here; a zero aim passes, so a sling armed earlier can still
  // be released if chargeable() allows it.
  if (sling && Cooldown >= slingHoldFrom && direction.length() != 0.0f) return;
  if (chargeable()) readinessRule();
}

void CooldownWeapon::fireIfChosen() {
  if (!directionChosen) return;
  if (firingSound) playPowerSound();
  // Cooldown, flag and cue are settled before firePower runs, so whatever it changes in them is
  // not overwritten here. The cooldown is not tested at this point; chargeRule decides earlier
  // whether a release counts.
  Cooldown = cooldownAfterFiring();
  directionChosen = false;
  paintCue(afterFiringColor());
  firePower();
}

// Counting comes first, so a cooldown that ends in this step already lets the weapon charge in it.
// A PreviousAim push has to stand before aimAndRemember, which replaces the direction it uses.
void CooldownWeapon::onFixedStep() {
  countStep();
  if (pushTiming == HandlingPush::PreviousAim) handlingPush(pushBody(), direction, pushStrength());
  aimAndRemember();
  if (pushTiming == HandlingPush::ThisAim) handlingPush(pushBody(), direction, pushStrength());
  chargeRule();
  fireIfChosen();
  powerStep();
}

// ------------------------------------------------------------ GaugeWeapon

void GaugeWeapon::onCreate() {
  frameSetUp();
  repeat(kRefillFirst, kRefillEvery, [this] { recupstate(); });
  // The line's own colour is saved before a dash can blacken it; the refill brings it back from
  // Base.
  if (LineRenderer* line = SwordCharge.get()) Base = line->startColor;
  Jambecode1 = Jambe1 ? Jambe1->get<Jambe>() : nullptr;
  Jambecode2 = Jambe2 ? Jambe2->get<Jambe>() : nullptr;
  hit_ = object().get<CollisionWeapon>();
  weaponSetUp();
}

void GaugeWeapon::drawGauge() {
  LineRenderer* line = SwordCharge.get();
  if (!line) return;
  if (line->pointCount() < 2) line->setPointCount(2);
  line->setPoint(1, Vec3(0.0f, Propulsion, 0.0f));
}

// Lower is fuller: refilling goes down to kFullLevel, a dash goes up past 0. A step may overshoot
// and the next call snaps back: if full were -1 and the step 0.3, -0.9 would go to -1.2, then -1.
// The timer also runs during a dash.
void GaugeWeapon::recupstate() {
  if (Propulsion > kFullLevel)
    Propulsion -= refillStep;
  else
    Propulsion = kFullLevel;
  drawGauge();
}

bool GaugeWeapon::holdAfterDash() const { return zeroAtteintGaz && Propulsion > kHoldLevel; }

void GaugeWeapon::carry(Rigidbody& body, bool on) {
  // Repeated calls must do nothing: a second switch-on would save kDashMass as the rest mass, and
  // the real weight would be lost.
  if (on == carrying_) return;
  carrying_ = on;
  if (on) {
    restMass_ = body.mass();
    carried_ = Ref<Rigidbody>(&body);
    body.setMass(kDashMass);
  } else {
    body.setMass(restMass_);
    carried_ = {};
  }
}

void GaugeWeapon::dashMove() {
  Rigidbody* body = rbSword.get();
  if (!body) return;
  // Any change of the hit count since the dash began means it has struck. From then on the body
  // has its own mass and no forced velocity, though movePosition still advances it.
  const bool landed = hit_ && hit_->landedHits != landedBeforeDash_;
  carry(*body, !landed);
  const Vec2 velocity = Powerhit * speed2;
  // While carrying, the move keeps the dash's velocity on the body after
  // the step, so a hit during the dash strikes at the dash's speed.
  if (carrying_) body->setVelocity(velocity);
  body->movePosition(body->position() + velocity * stepLength());
}

void GaugeWeapon::onHide() {
  // A weapon hidden in mid-dash gets no step to end it, so the dash mass is taken off here.
  if (Rigidbody* body = carried_.get()) carry(*body, false);
}

void GaugeWeapon::onFixedStep() {
  if (Jambe* j = Jambecode1.get()) j->WeaponMoove = Powerhit;
  if (Jambe* j = Jambecode2.get()) j->WeaponMoove = Powerhit;

  // In the first part of a dash the stick is ignored: the dash keeps its aim.
  direction = RecupHit > kIgnoreAimAbove ? Powerhit * 0.5f : restAim();
  // Powerhit is twice the aim, so the halved value above comes back unchanged: (1.2, 1.6) gives
  // (0.6, 0.8) and then (1.2, 1.6) again. It keeps the aim's length, which direction loses just
  // below, and a zero aim leaves it alone.
  if (direction.length() != 0.0f) Powerhit = direction * 2.0f;
  direction = direction.normalized();
  readinessRule();
  countUp(timeFirsAtt);

  // An emptied gauge stays marked until it is completely full again; for the part above
  // kHoldLevel, Powerhit is also forced to zero.
  if (Propulsion <= kFullLevel && zeroAtteintGaz) {
    zeroAtteintGaz = false;
    if (LineRenderer* line = SwordCharge.get()) line->startColor = Base;
  }
  if (holdAfterDash()) Powerhit = {};

  bool dashed = false;
  if (RecupHit >= 1) {
    --RecupHit;
    if (Propulsion > 0.0f) {
      // The dash has used up the gauge.
      Powerhit = {};
      Propulsion = 0.0f;
      if (Gaz) Gaz->setActive(false);
      zeroAtteintGaz = true;
    } else {
      Propulsion += kDashSpend;
      drawGauge();
      dashMove();
      dashed = true;
    }
  } else {
    restStep();
  }
  // The dash is over: the body gets its own weight back.
  if (!dashed)
    if (Rigidbody* body = carried_.get()) carry(*body, false);

  if (directionChosen) {
    drawGauge();
    if (Propulsion <= fireLevel && warmedUp()) {
      playPowerSound();
      // The dash branch has already been passed in this step, so the first dash movement comes in
      // the next one.
      RecupHit = kDashSteps;
      if (CollisionWeapon* hit = hit_.get()) landedBeforeDash_ = hit->landedHits;
      // Only direction gets this small sideways value, and the next step replaces it; the dash
      // itself follows Powerhit.
      if (Powerhit.x > 0.1f)
        direction.x = 0.12f;
      else if (Powerhit.x < -0.1f)
        direction.x = -0.12f;
      if (Gaz) Gaz->setActive(true);
      if (LineRenderer* line = SwordCharge.get()) line->startColor = Color(0, 0, 0, 1);
    }
    // A release without a full gauge only cancels the arming.
    if (RecupHit <= kDashSteps - 2) direction = {};
    directionChosen = false;
  }
}

// Shared fields go in through several short calls because describeFrame adds them in the order
// given, and here they stand between the gauge's own.
void GaugeWeapon::describeGaugeHead(Fields& f) {
  describeFrame(f, {FrameField::SkinChoose});
  f.add("Powerhit", Powerhit);
  describeFrame(f, {FrameField::direction});
  f.add("RecupHit", RecupHit);
  describeFrame(f, {FrameField::PlayerOneOrTwo});
  f.add("rbSword", rbSword);
  f.add("speed2", speed2);
  describeFrame(f, {FrameField::leftJoystick, FrameField::rightJoystick, FrameField::timeFirsAtt,
                    FrameField::PowerhitReady, FrameField::directionChosen});
  f.add("Propulsion", Propulsion);
  f.add("PropulsionPower", PropulsionPower);
  f.add("Base", Base);
  f.add("zeroAtteintGaz", zeroAtteintGaz);
  f.add("playerPress", playerPress);
  f.add("Gaz", Gaz);
  f.add("SwordCharge", SwordCharge);
  f.add("Jambecode1", Jambecode1);
  f.add("Jambecode2", Jambecode2);
  f.add("Jambe1", Jambe1);
  f.add("Jambe2", Jambe2);
}

void GaugeWeapon::describeGaugeTail(Fields& f) {
  describeFrame(f, {FrameField::JoystickOnZero});
  describeAudio(f);
  describeManagers(f);
}

}  // namespace fm
