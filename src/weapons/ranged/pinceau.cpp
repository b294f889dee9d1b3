/*
 * Throws a blob of ink from a brush and turns it into a leash, a steel bar or a crate. The brush's
 * fixed step launches one reused blob once an aim is chosen, and the blob then runs by its own
 * step count and contacts. A leash is split between two objects, with its state on the blob and
 * its joint on the brush, so the hide handlers of both take part in undoing it. Bars are drawn
 * from a pool filled beforehand, and a loose one squares itself up over the following steps.
 */
#include "weapons/ranged/pinceau.h"

#include <cmath>
#include <span>

#include "fighter/destroy_in_time.h"
#include "fighter/player_direction.h"
#include "platform/counters.h"
#include "platform/fields.h"
#include "platform/maths.h"
#include "weapons/explosion.h"

namespace fm {

namespace {

constexpr Color kCyan{0.0f, 1.0f, 1.0f, 1.0f};
constexpr Color kYellow{1.0f, 1.0f, 0.0f, 1.0f};
constexpr Color kSteelColor{0.0f, 0.0f, 0.0f, 1.0f};
constexpr int kSceneryLayer = 10;

// The layers on which the blob makes a leash rather than a bar.
bool leashLayer(int layer) {
  switch (layer) {
    case 8:
    case 9:
    case 11:
    case 12:
    case 18:
    case 19:
    case 16:
      return true;
    default:
      return false;
  }
}

// Only the collider and the sprite are switched. A leashed blob thus vanishes from sight and touch
// but stays active, and goes on drawing its line and pulling.
void showBlob(GameObject& o, bool on) {
  if (CircleCollider* c = o.get<CircleCollider>()) c->setEnabled(on);
  if (Sprite* s = o.get<Sprite>()) s->setDrawn(on);
}

}  // namespace

// ----------------------------------------------------------------- Pinceau

Pinceau::Pinceau() {
  sling = true;
  pushTiming = HandlingPush::PreviousAim;
}

void Pinceau::describe(Fields& f) {
  describeFrame(f, {FrameField::SkinChoose, FrameField::leftJoystick, FrameField::rightJoystick,
                    FrameField::PlayerOneOrTwo, FrameField::timeFirsAtt, FrameField::PowerhitReady,
                    FrameField::directionChosen, FrameField::Cooldown, FrameField::DirPlayer,
                    FrameField::JoystickOnZero});
  describeAudio(f);
  describeFrame(f, {FrameField::gManag, FrameField::Manager});
  f.add("speed", speed);
  describeFrame(f, {FrameField::rb});
  f.add("YoyoMoove", direction);
  f.add("YoyoPower", Power);
  f.add("IsBlue", IsBlue);
  f.add("ImageIsReady", ImageIsReady);
  f.add("TrailBaguette", TrailBaguette);
  f.add("Encre", Encre);
}

Color Pinceau::sideColor() const { return IsBlue ? kCyan : kYellow; }

void Pinceau::throwBlob() {
  if (ParticleEmitter* p = TrailBaguette.get()) p->startColor = {1, 1, 1, 0};
  directionChosen = false;
  if (GameObject* blob = Encre.get()) {
    // Switching off before on sends a blob that is still out through its hide and show handlers,
    // which free an old leash and reset the state. The blob is moved while it is off.
    blob->setActive(false);
    blob->setPosition(object().position().xy());
    blob->setRotation(object().rotation());
    blob->setActive(true);
    if (Rigidbody* b = blob->get<Rigidbody>()) {
      // An impulse adds to the velocity already there, so it is cleared first to give each throw
      // the same speed.
      b->setVelocity({});
      b->addImpulse(Power * kThrow);
    }
  }
  Cooldown = kCooldown;
  if (Sprite* s = ImageIsReady.get()) s->color = {1, 1, 1, 1};
  if (AudioSource* s = source.get()) s->playOneShot(PowerAbility, 0.5f);
}

void Pinceau::onFixedStep() {
  countUp(timeFirsAtt);
  countDown(Cooldown);
  // The push comes before the aim is refreshed, so it works with the aim of the previous step, in
  // line with PreviousAim in the constructor.
  handlingPush(rb.get(), direction, speed);
  aimAndRemember();
  if (Cooldown <= 0) readinessRule();
  if (directionChosen) throwBlob();
  // A throw in this same step has just set Cooldown to 225, so this test fails and the white
  // bristles and transparent trail stay until the charge is back.
  if (Cooldown <= 0) {
    if (ParticleEmitter* p = TrailBaguette.get()) p->startColor = sideColor();
    if (Sprite* s = ImageIsReady.get()) s->color = sideColor();
  }
}

void Pinceau::onHide() {
  GameObject* blob = Encre.get();
  if (!blob) return;
  // Only a leash is cut here; a blob in flight carries on without the brush. The full
  // qualification is needed because the member Encre hides the class of that name.
  if (::fm::Encre* ink = blob->get<::fm::Encre>(); ink && ink->state == ::fm::Encre::kLeash)
    blob->setActive(false);
}

// ------------------------------------------------------------------- Encre

void Encre::describe(Fields& f) {
  f.add("TraitEncre", TraitEncre);
  f.add("encreOrigin", encreOrigin);
  f.add("traitFin", traitFin);
  f.add("state", state);
  f.add("count", count);
  f.add("Pinceau", Pinceau);
  f.add("Solid", Solid);
  f.add("Isblue", Isblue);
  f.add("angleRot", angleRot);
  f.add("CorpsGrab", CorpsGrab);
  f.add("Dist", Dist);
  f.add("Dir", Dir);
  f.add("Col", Col);
  f.add("source", source);
  f.add("PowerAbilityLink", PowerAbilityLink);
  f.add("PowerAbilitySolid", PowerAbilitySolid);
  f.add("PowerAbilityCaisse", PowerAbilityCaisse);
  f.add("gManag", gManag);
  f.add("Manager", Manager);
}

DistanceJoint* Encre::joint() const {
  GameObject* brush = Pinceau.get();
  return brush ? brush->get<DistanceJoint>() : nullptr;
}

// Runs on show as well as on hide, so that a new throw starts with the joint free. It does nothing
// when the brush or its joint is gone.
void Encre::release() {
  if (DistanceJoint* j = joint()) {
    j->setEnabled(false);
    j->setConnectedBody(nullptr);
  }
}

void Encre::onCreate() {
  World& w = world();
  if (!source)
    if (GameObject* o = w.find("SoundEffect")) source = o->get<AudioSource>();
  Manager = w.find("GameManager");
  gManag = Manager ? Manager->get<GameManager>() : GameManager::find(w);
  TraitEncre = object().get<LineRenderer>();
  traitFin = ObjectRef(object());
  state = kFlying;
  count = 0;
  Col = false;
}

void Encre::onShow() {
  // The last use may have ended as a leash or a bar, both of which left the collider and sprite
  // off.
  showBlob(object(), true);
  release();
  traitFin = ObjectRef(object());
  state = kFlying;
  count = 0;
  Col = false;
}

void Encre::onHide() {
  if (state == kLeash) {
    release();
    CorpsGrab = nullptr;
  }
  // With count at zero a contact is refused again until kIgnoreFirst steps have passed. traitFin
  // is left alone, because placeBar reads it after the blob is hidden.
  count = 0;
  Col = false;
}

float Encre::lineLength() const {
  GameObject* from = encreOrigin.get();
  GameObject* to = traitFin.get();
  if (!from || !to) return 0.0f;
  return distance(from->position().xy(), to->position().xy());
}

void Encre::onLateFrame() {
  LineRenderer* line = TraitEncre.get();
  GameObject* from = encreOrigin.get();
  GameObject* to = traitFin.get();
  if (!line || !from || !to) return;
  if (line->pointCount() < 2) line->setPointCount(2);
  line->setPoint(0, Vec3(from->position().xy(), 0.0f));
  line->setPoint(1, Vec3(to->position().xy(), 0.0f));
}

// Lays a bar from the brush tip to the blob. From (0, 0) to (3, 4) it is centred on (1.5, 2),
// scaled to a length of 5 and turned about 53 degrees, less angleRot. With no free bar in the
// pool, nothing is placed.
void Encre::placeBar(bool steel) {
  GameObject* bar = weapon_effects::firstFree(std::span<ObjectRef>(Solid));
  GameObject* from = encreOrigin.get();
  GameObject* to = traitFin.get();
  if (!bar || !from || !to) return;
  const Vec2 a = from->position().xy(), b = to->position().xy();
  const Vec2 d = b - a;
  bar->setPosition((a + b) * 0.5f);
  bar->setRotation(maths::atan2(d.y, d.x) * kRadToDeg - angleRot);
  bar->setLocalScale({d.length(), 1.0f, 1.0f});
  if (Rigidbody* body = bar->get<Rigidbody>()) {
    body->setVelocity({});
    body->setConstraints(steel ? constraint::kFreezeAll : constraint::kNone);
  }
  if (solidEncre* s = bar->get<solidEncre>()) {
    // Squaring is switched off for steel, which keeps the full length of the ink line.
    s->setEnabled(!steel);
    if (Sprite* box = s->Box.get()) box->setDrawn(!steel);
    if (Sprite* steelLook = s->barAcier.get()) steelLook->setDrawn(steel);
  }
  if (Sprite* look = bar->get<Sprite>())
    look->color = steel ? kSteelColor : (Isblue ? kCyan : kYellow);
  bar->setTag(steel ? "rebond" : "arme");
  bar->setActive(true);
  // The timer starts below zero to give the extra life: 80 for steel, 30 for a crate.
  if (DestroyInTime* life = bar->get<DestroyInTime>())
    life->time = -(steel ? kSteelExtraLife : kCrateExtraLife);
}

void Encre::resolve(int newState) {
  state = newState;
  Col = true;
  // The state is already changed here, so onHide does not take this for a leash being dropped.
  showBlob(object(), false);
  object().setActive(false);
  const bool steel = newState == kSteel;
  if (AudioSource* s = source.get()) s->playOneShot(steel ? PowerAbilitySolid : PowerAbilityCaisse);
  placeBar(steel);
}

void Encre::onFixedStep() {
  countUp(count);
  // A leash also passes this count, hence the test on the state.
  if (count == kCrateAt && state == kFlying) {
    resolve(kCrate);
    return;
  }
  if (state == kLeash) {
    GameObject* end = traitFin.get();
    if (end && end->activeInHierarchy()) {
      // Dist is the length measured at the catch and is not updated, so the pull stays constant
      // for a given direction: a catch at 7 units gives 100 times the direction.
      if (Rigidbody* body = CorpsGrab.get(); body && Dir)
        body->addForce(Dir->direction * (Dist * kLeashPull));
    } else {
      // Hiding the blob runs onHide, which frees the joint on the brush.
      object().setActive(false);
    }
  }
}

void Encre::onContactBegin(const Contact& c) {
  // Col lets one contact decide the outcome, and the first steps are skipped while the blob is
  // still close to the brush.
  if (Col || count < kIgnoreFirst || state == kCrate || !c.otherObject) return;
  GameObject& other = *c.otherObject;
  const int layer = other.layer();
  if (!leashLayer(layer)) {
    if (other.hasTag("Untagged") && layer == kSceneryLayer) return;
    resolve(kSteel);
    return;
  }
  if (other.get<Encre>()) return;
  if (AudioSource* s = source.get()) s->playOneShot(PowerAbilityLink);
  state = kLeash;
  showBlob(object(), false);
  Rigidbody* body = c.otherBody;
  if (DistanceJoint* j = joint()) {
    j->setConnectedBody(body);
    j->setEnabled(true);
  }
  CorpsGrab = body;
  // The end must be the caught body before lineLength is called, since that measures from the
  // brush tip to traitFin.
  traitFin = ObjectRef(other);
  const float length = lineLength();
  // A longer leash lasts longer: a length of 7.9 is cut to 7 and takes 14 off the timer.
  if (DestroyInTime* life = object().get<DestroyInTime>())
    life->time -= 2 * static_cast<int>(length);
  Dist = length;
  Col = true;
}

// -------------------------------------------------------------- solidEncre

void solidEncre::describe(Fields& f) {
  f.add("xDim", xDim);
  f.add("yDim", yDim);
  f.add("DimChanger", DimChanger);
  f.add("Box", Box);
  f.add("barAcier", barAcier);
}

// Each step moves both sides a quarter of the gap towards each other, halving the gap and keeping
// their sum. A 5 by 1 bar becomes 4 by 2, then 3.5 by 2.5, and settles near 3 by 3. Once nearly
// square, a crate wider than 5 shrinks by DimChanger a step until it no longer is.
void solidEncre::onFixedStep() {
  const Vec3 scale = object().localScale();
  const float sx = scale.x, sy = scale.y;
  const float gap = std::fabs(sx - sy);
  if (std::fabs(std::fabs(sx) - std::fabs(sy)) > 0.1f) {
    xDim = sx > sy ? sx - gap / 4.0f : sx + gap / 4.0f;
    yDim = sy > sx ? sy - gap / 4.0f : sy + gap / 4.0f;
  } else if (xDim > 5.0f) {
    xDim -= DimChanger;
    yDim = xDim;
  }
  object().setLocalScale({xDim, yDim, 1.0f});
}

}  // namespace fm
