/*
 * Runs the throwing stars' fixed step: aim, cooldown, cues, and the choice between a star and the
 * fireball. NumberShuriken picks the next use, and FireCooldown times the fireball. The fireball
 * changes the handling, the collider and the fighter's ghost state, and endFireball reverses these
 * whether the timer, hiding or the match end asks for it.
 */
#include "weapons/ranged/shuriken.h"

#include "fighter/player_direction.h"
#include "platform/counters.h"
#include "platform/fields.h"
#include "platform/services.h"
#include "weapons/weapon_mount.h"

namespace fm {

void Shuriken::describe(Fields& f) {
  describeFrame(f, {FrameField::SkinChoose, FrameField::leftJoystick, FrameField::rightJoystick,
                    FrameField::direction, FrameField::Power, FrameField::timeFirsAtt,
                    FrameField::Cooldown, FrameField::rb, FrameField::PlayerOneOrTwo,
                    FrameField::PowerhitReady, FrameField::directionChosen, FrameField::maniment,
                    FrameField::DirPlayer, FrameField::JoystickOnZero});
  describeAudio(f);
  describeFrame(f, {FrameField::gManag, FrameField::Manager});
  f.add("Montagne", Montagne);
  f.add("NumberShuriken", NumberShuriken);
  f.add("fire", fire);
  f.add("symboleUlt", symboleUlt);
  f.add("FireCooldown", FireCooldown);
  f.add("FireCooldownIndic", FireCooldownIndic);
  f.add("PowerAbilityUltime", PowerAbilityUltime);
  f.add("PlayerParent", PlayerParent);
}

void Shuriken::weaponSetUp() {
  if (GameObject* root = PlayerParent.get()) ghost_.reserveFor(*root);
  weapon_effects::listenForMatchEnd(*this);
}

void Shuriken::onHide() {
  // A fireball never outlives its weapon.
  if (FireCooldown >= 2) {
    FireCooldown = 1;
    endFireball();
  }
}

void Shuriken::onDestroy() { weapon_effects::stopListeningForMatchEnd(*this); }

Collider* Shuriken::ownCollider() const { return object().get<Collider>(); }

void Shuriken::onFixedStep() {
  countUp(timeFirsAtt);
  countDown(Cooldown);
  // The push uses the direction read on the previous step, since the stick is read just after it.
  handlingPush(rb.get(), direction, maniment);
  direction = readAim().normalized();
  // Power keeps the last direction that was not zero, so a shot still has an aim once the stick is
  // released.
  if (direction.length() != 0.0f) Power = direction;

  if (Cooldown <= 0) {
    if (Cooldown == 0) {
      // Counts 0, 1 and 2 show the star cue; at 3 the flame shows instead. The firing branch below
      // uses the same test, so the two must agree.
      if (NumberShuriken < kStarsBeforeFire) {
        if (Sprite* s = symboleUlt.get()) s->setDrawn(true);
      } else if (GameObject* indic = FireCooldownIndic.get()) {
        indic->setActive(true);
      }
    }
    readinessRule();
  }

  if (FireCooldown >= 1) {
    // A fireball starts later in the step than this, so its first decrement comes on the next one:
    // 120 down to 2 takes 118 steps.
    --FireCooldown;
    if (FireCooldown == 2) endFireball();
  }

  if (directionChosen) {
    // Set before the branch, because fireball() replaces it with its own longer cooldown.
    Cooldown = kStarCooldown;
    directionChosen = false;
    if (NumberShuriken < kStarsBeforeFire)
      throwStar();
    else
      fireball();
  }
}

void Shuriken::throwStar() {
  playPowerSound();
  if (Sprite* s = symboleUlt.get()) s->setDrawn(false);
  // One star object serves every throw, so it is moved back to the weapon first and its old motion
  // cleared, or the last flight would add to the new one.
  if (GameObject* star = Montagne.get()) {
    star->setPosition(object().position().xy());
    star->setRotation(object().rotation() + 180.0f);
    star->setActive(true);
    if (Rigidbody* body = star->get<Rigidbody>()) {
      body->setVelocity({});
      body->setAngularVelocity(0.0f);
      // With the rig's 0.8 kg star, 21 / 0.8 gives about 26 units/s.
      body->addImpulse(Power * kStarImpulse);
      body->addTorque(static_cast<float>(world().services().random.range(-200, 199)));
    }
  }
  countUp(NumberShuriken);
}

void Shuriken::fireball() {
  if (AudioSource* s = source.get()) s->playOneShot(PowerAbilityUltime);
  if (GameObject* indic = FireCooldownIndic.get()) indic->setActive(false);
  FireCooldown = kFireSteps;
  maniment *= kFireHandling;
  // 125 steps outlast the fireball's 118, so it has ended before the weapon is ready again.
  Cooldown = kFireCooldown;
  if (GameObject* f = fire.get()) f->setActive(true);
  if (Collider* c = ownCollider()) c->setEnabled(false);
  if (GameObject* root = PlayerParent.get()) ghost_.begin(*root, 0.0f, weapon_mount::kNeutralLayer);
  if (Rigidbody* body = rb.get()) body->addImpulse(Power * kFireImpulse);
  NumberShuriken = 0;
}

void Shuriken::endFireball() {
  // Several paths lead here, and a second pass would divide the handling again, taking 1000 down
  // to 50.
  if (!ghost_.active()) return;
  maniment /= kFireHandling;
  if (GameObject* f = fire.get()) f->setActive(false);
  ghost_.end(weapon_effects::fighterBodyLayer(PlayerOneOrTwo, gManag.get()));
  if (Collider* c = ownCollider()) c->setEnabled(true);
}

}  // namespace fm
