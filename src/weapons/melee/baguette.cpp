/*
 * Runs the wand: each step it pushes, aims and counts down, and a chosen direction casts the spell
 * held in `StatePower`. That spell is drawn one firing ahead, so the trail can announce it by
 * colour once the cooldown is over. `cast` takes a hidden object from the matching pool, launches
 * it from the wand and leaves it to its own components.
 */
#include "weapons/melee/baguette.h"

#include <span>

#include "fighter/player_direction.h"
#include "platform/counters.h"
#include "platform/fields.h"
#include "platform/services.h"
#include "weapons/explosion.h"

namespace fm {

Color Baguette::spellColor(int spell) {
  switch (spell) {
    case kAttack:
      return {1, 0, 0, 1};
    case kShield:
      return {0, 1, 0, 1};
    default:
      return {1, 0, 1, 1};
  }
}

void Baguette::describe(Fields& f) {
  describeFrame(f, {FrameField::SkinChoose});
  f.add("arrow", arrow);
  f.add("caisse", caisse);
  f.add("Teleportation", Teleportation);
  f.add("StatePower", StatePower);
  describeFrame(f, {FrameField::leftJoystick, FrameField::rightJoystick});
  f.add("speed", speed);
  f.add("Baguet", Baguet);
  f.add("TrailBaguette", TrailBaguette);
  describeFrame(f, {FrameField::direction, FrameField::Power, FrameField::timeFirsAtt,
                    FrameField::Cooldown, FrameField::rb, FrameField::PlayerOneOrTwo,
                    FrameField::PowerhitReady, FrameField::directionChosen, FrameField::maniment,
                    FrameField::DirPlayer, FrameField::JoystickOnZero, FrameField::source});
  f.add("PowerAbilityTeleport", PowerAbilityTeleport);
  f.add("PowerAbilityAttack", PowerAbilityAttack);
  f.add("PowerAbilityShield", PowerAbilityShield);
  describeManagers(f);
}

void Baguette::paintTrail(Color c) {
  // Fetched from the tip when the reference is empty, so painting also works before `weaponSetUp`
  // has run.
  if (!TrailBaguette)
    if (GameObject* tip = Baguet.get()) TrailBaguette = tip->get<ParticleEmitter>();
  if (ParticleEmitter* p = TrailBaguette.get()) p->startColor = c;
}

void Baguette::drawSpell() { StatePower = world().services().random.range(kAttack, kTeleport); }

void Baguette::weaponSetUp() {
  if (GameObject* tip = Baguet.get()) TrailBaguette = tip->get<ParticleEmitter>();
  drawSpell();
  paintTrail(spellColor(StatePower));
  for (auto* pool : {&arrow, &caisse, &Teleportation})
    weapon_effects::openPool(std::span<ObjectRef>(*pool));
}

void Baguette::cast() {
  std::vector<ObjectRef>& pool = StatePower == kAttack   ? arrow
                                 : StatePower == kShield ? caisse
                                                         : Teleportation;
  // With every object of the pool in use, the cast ends here with no launch and no sound; the
  // caller still starts the cooldown and draws again.
  GameObject* spell = weapon_effects::firstFree(std::span<ObjectRef>(pool));
  if (!spell) return;
  // The spell takes the wand's place and angle before it is shown and pushed, because the impulses
  // below are given in its own axes.
  spell->setPosition(object().position().xy());
  spell->setRotation(object().rotation());
  spell->setActive(true);
  Rigidbody* body = spell->get<Rigidbody>();
  AudioSource* s = source.get();
  switch (StatePower) {
    case kAttack:
      if (body) body->addImpulse(Vec2(-speed, -speed), true);
      if (s) s->playOneShot(PowerAbilityAttack);
      break;
    case kShield:
      // The impulse comes before the turn, while the crate still has the wand's angle; after the
      // turn the same vector would point 45 degrees off the line of fire.
      if (body) body->addImpulse(Vec2(-2.0f * speed, -2.0f * speed), true);
      // Turned across the line of fire, a step ahead of the wand.
      spell->setRotation(spell->rotation() + kCrateTurn);
      // Once turned by 45 degrees, the crate's own −x lies along the wand's (−1, −1) diagonal, so
      // this step of 1 moves it straight ahead.
      spell->translate({-kCrateStep, 0.0f}, true);
      if (s) s->playOneShot(PowerAbilityShield);
      break;
    default:
      if (s) s->playOneShot(PowerAbilityTeleport);
      if (body) body->addImpulse(Vec2(-speed / 1.5f, -speed / 1.5f), true);
      break;
  }
}

void Baguette::onFixedStep() {
  handlingPush(rb.get(), direction, maniment);
  countUp(timeFirsAtt);
  countDown(Cooldown);
  aimAndRemember();
  // While the cooldown runs, readiness is not checked and the trail keeps the white it got at
  // firing.
  if (Cooldown <= 0) {
    readinessRule();
    paintTrail(spellColor(StatePower));
  }
  if (directionChosen) {
    Cooldown = kCooldown;
    directionChosen = false;
    // `cast` must come before `drawSpell`: it reads `StatePower`, and a new draw first would
    // launch a spell other than the one the trail announced.
    cast();
    drawSpell();
    paintTrail({1, 1, 1, 1});
  }
}

}  // namespace fm
