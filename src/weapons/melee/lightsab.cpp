/*
 * Runs the light sabre's two forms and its chance force powers. On the main sabre a timer rolls
 * for a charge, and each firing switches form and then releases a waiting charge along the last
 * aim. The powerAcitavtion flag links the two: it blocks further rolls while a charge waits, so
 * power keeps its value until the release. The fixed step handles pushes, aim, readiness and the
 * end of the lightning's strike.
 */
#include "weapons/melee/lightsab.h"

#include <cmath>

#include "fighter/player_direction.h"
#include "platform/fields.h"
#include "platform/maths.h"
#include "platform/services.h"
#include "weapons/melee/power_kit.h"

namespace fm {

void lightsab::describe(Fields& f) {
  describeFrame(f, {FrameField::SkinChoose});
  f.add("Montagne", Montagne);
  f.add("StatePower", StatePower);
  describeFrame(f, {FrameField::leftJoystick, FrameField::rightJoystick});
  f.add("speed", speed);
  describeFrame(f, {FrameField::direction, FrameField::Power, FrameField::timeFirsAtt,
                    FrameField::Cooldown, FrameField::rb, FrameField::PlayerOneOrTwo,
                    FrameField::PowerhitReady, FrameField::directionChosen, FrameField::maniment,
                    FrameField::DirPlayer, FrameField::JoystickOnZero});
  f.add("fire", fire);
  f.add("symboleUlt", symboleUlt);
  f.add("isBlue", isBlue);
  f.add("FireCooldown", FireCooldown);
  f.add("KnockBack", KnockBack);
  f.add("KnockBackTaille", KnockBackTaille);
  describeAudio(f);
  f.add("PowerAbilityElectric", PowerAbilityElectric);
  f.add("PowerAbilityForcePunch", PowerAbilityForcePunch);
  describeManagers(f);
  f.add("doubleSabre", doubleSabre);
  f.add("MainSabre", MainSabre);
  f.add("DoubleActive", DoubleActive);
  f.add("AutreSabre", AutreSabre);
  f.add("doubleSabreApp", doubleSabreApp);
  f.add("saberStat", saberStat);
  f.add("mainHing", mainHing);
  f.add("forceEclair", forceEclair);
  f.add("forceEclairPower", forceEclairPower);
  f.add("forcePunch", forcePunch);
  f.add("forcePunchPower", forcePunchPower);
  f.add("power", power);
  f.add("powerAcitavtion", powerAcitavtion);
}

// The hinge, hit component and box are looked up on the sabre's own object, replacing any earlier
// values of mainHing and saberStat. MainSabre is read here to decide on the timer, so setting it
// later starts no rolls.
void lightsab::onCreate() {
  mainHing = object().get<HingeJoint>();
  saberStat = object().get<CollisionWeapon>();
  blade_ = object().get<BoxCollider>();
  CooldownWeapon::onCreate();
  if (MainSabre) repeat(kRollFirst, kRollEvery, [this] { PowerRandom(); });
}

// Only the released effects are hidden; a charge still waiting is kept and can be released once
// the sabre is back.
void lightsab::onHide() {
  // The bolt and the punch live beside the fighter, not under the sabre.
  for (const ObjectRef& effect : {forceEclairPower, forcePunchPower})
    if (GameObject* o = effect.get()) o->setActive(false);
}

void lightsab::PowerRandom() {
  // The timer runs on while the sabre is put away; a hidden sabre rolls nothing.
  if (powerAcitavtion || !isActiveAndEnabled()) return;
  // Faces other than lightning and force punch only overwrite power, which has no effect because a
  // release also needs powerAcitavtion.
  power = world().services().random.range(0, kDieFaces - 1);
  AudioSource* s = source.get();
  if (power == kLightning) {
    if (GameObject* cue = forceEclair.get()) cue->setActive(true);
    powerAcitavtion = true;
    if (s) s->playOneShot(PowerAbilityElectric, 0.2f);
  }
  if (power == kForcePunch) {
    if (GameObject* cue = forcePunch.get()) cue->setActive(true);
    powerAcitavtion = true;
    if (s) s->playOneShot(PowerAbilityForcePunch, 0.6f);
  }
}

BoxCollider* lightsab::effectCollider(const ObjectRef& effect) const {
  GameObject* o = effect.get();
  return o ? o->get<BoxCollider>() : nullptr;
}

void lightsab::onFixedStep() {
  // The double blade whirls harder, with the aim of the previous step.
  if (DoubleActive)
    if (Rigidbody* body = rb.get()) body->addImpulse(direction * kWhirl * stepLength());
  countStep();
  // The handling push comes before aimAndRemember, so like the whirl it uses the previous step's
  // aim.
  handlingPush(rb.get(), direction, maniment);
  aimAndRemember();
  if (Cooldown <= 0) {
    readinessRule();
  } else if (MainSabre && Cooldown == kLightningOffAt) {
    // Only the collider goes off, so the bolt can stay visible without striking. Firing sets
    // Cooldown to 10 and this acts at 1, which gives the bolt about nine steps to hit.
    if (BoxCollider* bolt = effectCollider(forceEclairPower)) bolt->setEnabled(false);
  }
  fireIfChosen();
}

void lightsab::applyForm(const SabreForm& form) {
  if (BoxCollider* box = blade_.get()) {
    // Both forms keep the box's upper end at about 2.43 (-0.0724 + 2.5055 and -1.6104 + 4.0436).
    // The staff therefore grows only downward, from about -2.58 to -5.65.
    box->setOffset(form.offset);
    box->setSize(form.size);
  }
  if (CollisionWeapon* hit = saberStat.get()) {
    hit->DAMAGE = form.damage;
    hit->chocpowerMember = form.chocMember;
    hit->chocpowerSmallMember = form.chocSmallMember;
    hit->chocpowerWeapon = form.chocWeapon;
  }
  if (HingeJoint* hinge = mainHing.get()) hinge->setLimits(form.lowerAngle, form.upperAngle);
}

// Only the main sabre acts here. The form changes on each firing, whether or not a charge is
// waiting.
void lightsab::firePower() {
  if (!MainSabre) return;
  if (DoubleActive) {
    DoubleActive = false;
    applyForm(kPaired);
    if (GameObject* other = AutreSabre.get()) {
      // The second sabre is moved while still hidden, so it appears already at its hand and its
      // hinge has no gap to close.
      placeOtherSabre(*other);
      other->setActive(true);
    }
    if (GameObject* look = doubleSabreApp.get()) look->setActive(false);
  } else {
    DoubleActive = true;
    applyForm(kDouble);
    if (GameObject* other = AutreSabre.get()) other->setActive(false);
    if (GameObject* look = doubleSabreApp.get()) look->setActive(true);
  }

  if (!powerAcitavtion) return;
  // The flag is cleared before the release, which reopens the die; power itself is left alone
  // because release still reads it.
  powerAcitavtion = false;
  if (power == kLightning)
    release(forceEclair.get(), forceEclairPower.get(), PowerAbilityElectric, 0.7f);
  if (power == kForcePunch)
    release(forcePunch.get(), forcePunchPower.get(), PowerAbilityForcePunch, 0.8f);
}

void lightsab::placeOtherSabre(GameObject& other) const {
  Rigidbody* body = rb.get();
  if (!body) return;
  other.setPosition(body->position());
  // A second sabre held by the other hand comes back grip first into
  // that hand, turned like this one: dropped at this sabre's place its
  // hinge would tear the other arm across the body.
  HingeJoint* grip = other.get<HingeJoint>();
  // Without a hinge or a connected hand, the other sabre just stays at this sabre's position with
  // its own rotation.
  Rigidbody* hand = grip ? grip->connectedBody() : nullptr;
  if (!hand) return;
  // The rotation has to be set first, because the anchor's world position depends on it.
  other.setRotation(body->rotation());
  // This shifts the sabre by the gap between anchor and hand. With the sabre at (2, 1), its anchor
  // at (2, 0) and the hand at (5, 1), it moves to (5, 2), which puts the anchor on the hand.
  other.setPosition(other.position().xy() + hand->position() - other.toWorld(grip->anchor()));
}

// The effect starts at the sabre's body and is turned by the aim's angle less 90 degrees: an aim
// of (1, 0) gives -90, which points its up to the right. A missing cue, effect or audio source
// skips only its own part.
void lightsab::release(GameObject* cue, GameObject* effect, Clip sound, float volume) {
  if (cue) cue->setActive(false);
  if (effect) {
    if (Rigidbody* body = rb.get()) effect->setPosition(body->position());
    // Its own up along the last aim.
    effect->setRotation(maths::atan2(Power.y, Power.x) * 57.29578f - 90.0f);
    // The bolt restarts even when it is still shown; the punch is shown as it is.
    if (power == kLightning) effect->setActive(false);
    // The fixed step turned the bolt's box off after the last strike, so it must be turned on
    // again or the next bolt would hit nothing.
    if (BoxCollider* box = effect->get<BoxCollider>()) box->setEnabled(true);
    effect->setActive(true);
  }
  if (AudioSource* s = source.get()) s->playOneShot(sound, volume);
}

}  // namespace fm
