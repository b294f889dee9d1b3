/*
 * Runs a guitar whose next power is drawn in advance, with two helpers for the laser's bounce
 * sound and the spread of notes. In a step Guitarre updates its counters, steers, reads the aim
 * and then, if a direction was chosen, starts the cooldown, fires StatePower and draws its
 * successor. Firing places a prepared effect object and activates it; activating the notes' holder
 * is what makes NoteBurst launch them.
 */
#include "weapons/ranged/guitar.h"

#include "fighter/player_direction.h"
#include "platform/counters.h"
#include "platform/fields.h"
#include "platform/services.h"

namespace fm {

// -------------------------------------------------------------- Guitarre

Color Guitarre::colorOf(int statePower) {
  switch (statePower) {
    case kUpBlast:
      return kUpBlastColor;
    case kNotes:
      return kNotesColor;
    // Other values count as the laser, the same fallback firePowerNumber takes, so the colour and
    // the fired power agree.
    default:
      return kLaserColor;
  }
}

void Guitarre::describe(Fields& f) {
  describeFrame(
      f, {FrameField::SkinChoose, FrameField::leftJoystick, FrameField::rightJoystick,
          FrameField::direction, FrameField::Power, FrameField::timeFirsAtt, FrameField::Cooldown,
          FrameField::rb, FrameField::PlayerOneOrTwo, FrameField::PowerhitReady,
          FrameField::directionChosen, FrameField::maniment, FrameField::DirPlayer,
          FrameField::JoystickOnZero, FrameField::source, FrameField::gManag, FrameField::Manager});
  f.add("Laser", Laser);
  f.add("UpSouffle", UpSouffle);
  f.add("RandomAttackNote", RandomAttackNote);
  f.add("StatePower", StatePower);
  f.add("symboleUlt", symboleUlt);
  f.add("PowerAbilityMONTE", PowerAbilityMONTE);
  f.add("PowerAbilitySTAGNE", PowerAbilitySTAGNE);
  f.add("PowerAbilityATTACK", PowerAbilityATTACK);
  f.add("CountLaserBlock", CountLaserBlock);
}

void Guitarre::paintSymbol(Color c) {
  if (Sprite* s = symboleUlt.get()) s->color = c;
}

void Guitarre::weaponSetUp() {
  StatePower = world().services().random.range(0, 2);
  paintSymbol(colorOf(StatePower));
}

void Guitarre::placeLaser() {
  if (GameObject* laser = Laser.get()) {
    laser->setPosition(object().position().xy());
    // The beam runs along its own y and the neck along the guitar's x. With the guitar at 0
    // degrees the laser is turned to -90, which points its y along x.
    laser->setRotation(object().rotation() - 90.0f);
  }
}

// The blast takes over the guitar's place and the laser also its turn. The notes are left out
// because they fly on their own once launched.
void Guitarre::placeFollowers() {
  if (GameObject* blast = UpSouffle.get()) blast->setPosition(object().position().xy());
  placeLaser();
}

void Guitarre::firePowerNumber(int which) {
  AudioSource* s = source.get();
  switch (which) {
    case kUpBlast:
      if (s) s->playOneShot(PowerAbilityMONTE);
      if (GameObject* blast = UpSouffle.get()) {
        blast->setPosition(object().position().xy());
        blast->setActive(true);
      }
      break;
    case kNotes:
      if (s) s->playOneShot(PowerAbilitySTAGNE);
      if (GameObject* notes = RandomAttackNote.get()) {
        // The place must be set before the holder is activated, because NoteBurst reads it in
        // onShow as the centre of the burst.
        notes->setPosition(object().position().xy());
        notes->setActive(true);
      }
      break;
    default:
      if (s) s->playOneShot(PowerAbilityATTACK);
      placeLaser();
      if (GameObject* laser = Laser.get()) laser->setActive(true);
      // Holds the guitar's angle, and with it the beam's, until onFixedStep counts CountLaserBlock
      // down to 1.
      if (Rigidbody* body = rb.get()) body->setFreezeRotation(true);
      CountLaserBlock = kLaserBlock;
      break;
  }
}

void Guitarre::onFixedStep() {
  countUp(timeFirsAtt);
  countDown(Cooldown);
  // The push uses the aim of the previous step, since direction is read again just below.
  handlingPush(rb.get(), direction, maniment);
  direction = readAim().normalized();
  // A centred stick leaves Power at the last real aim.
  if (direction.length() != 0.0f) Power = direction;
  // While the cooldown runs the symbol keeps the white set at firing, so the power already drawn
  // is not shown until the guitar is ready again.
  if (Cooldown <= 0) {
    readinessRule();
    paintSymbol(colorOf(StatePower));
  }
  // Firing sets 150 further down, so following starts in the next step at 149 and ends after 61.
  // In the firing step itself firePowerNumber does the placing.
  if (Cooldown > kFollowAbove) placeFollowers();
  if (directionChosen) {
    Cooldown = kCooldown;
    directionChosen = false;
    // The stored power must fire before the next draw, or the player would get a different power
    // from the one the symbol showed.
    firePowerNumber(StatePower);
    StatePower = world().services().random.range(0, 2);
    paintSymbol({1, 1, 1, 1});
  }
  // Set to 80 when the laser fires and cut to 79 in that same step, it reaches 1 in the 79th step,
  // which frees the turning again. One more step takes it to 0 and ends the count.
  if (CountLaserBlock >= 1) {
    --CountLaserBlock;
    if (CountLaserBlock == 1)
      if (Rigidbody* body = rb.get()) body->setFreezeRotation(false);
  }
}

// ----------------------------------------------------------- rebondLaser

void rebondLaser::describe(Fields& f) {
  f.add("source", source);
  f.add("ColisionSound", ColisionSound);
  f.add("gManag", gManag);
  f.add("Manager", Manager);
}

void rebondLaser::onCreate() {
  World& w = world();
  // A source that is already set is kept. If none is found either, it stays null and touched()
  // plays nothing.
  if (!source)
    if (GameObject* o = w.find("SoundEffect")) source = o->get<AudioSource>();
  Manager = w.find("GameManager");
  gManag = GameManager::find(w);
}

void rebondLaser::touched(int layer) {
  if (layer != kGroundLayer && layer != kBounceLayer) return;
  if (AudioSource* s = source.get()) s->playOneShot(ColisionSound);
}

// Solid contacts and triggers share one rule, so the sound does not depend on which kind of
// collider was met.
void rebondLaser::onContactBegin(const Contact& c) { touched(c.otherLayer()); }

void rebondLaser::onTriggerEnter(const Contact& c) { touched(c.otherLayer()); }

// ------------------------------------------------------------- NoteBurst

void NoteBurst::describe(Fields& f) {
  f.add("speed", speed);
  f.add("fan", fan);
  f.add("notes", notes);
}

void NoteBurst::onShow() {
  Random& random = world().services().random;
  const Vec2 centre = object().position().xy();
  const int n = static_cast<int>(notes.size());
  for (int i = 0; i < n; ++i) {
    GameObject* note = notes[static_cast<size_t>(i)].get();
    // A missing note is skipped but keeps its share of the fan, so the others hold their angles.
    if (!note) continue;
    // With a fan of 160 and five notes the angles are 10, 50, 90, 130 and 170 degrees, each
    // shifted by up to 8. A single note takes the middle, straight up, which also avoids dividing
    // by zero.
    const float share = n > 1 ? static_cast<float>(i) / static_cast<float>(n - 1) : 0.5f;
    const float angle = 90.0f - fan * 0.5f + fan * share + random.range(-8.0f, 8.0f);
    note->setPosition(centre);
    note->setRotation(0.0f);
    if (Rigidbody* body = note->get<Rigidbody>()) {
      // The velocity is replaced, not added to, so nothing is left over from an earlier burst. At
      // a speed of 9 the notes leave at 7.2 to 10.8.
      body->setVelocity(Vec2(1.0f, 0.0f).rotated(angle) * speed * random.range(0.8f, 1.2f));
      body->setAngularVelocity(random.range(-360.0f, 360.0f));
    }
  }
}

}  // namespace fm
