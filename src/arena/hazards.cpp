/*
 * Runs the arena's hazards and changing blocks. Contacts arm, damage or tint an object, and fixed
 * steps or a delayed call carry the effect to its end, often by hiding the object or putting
 * another in its place. The two electric components instead act on a whole fighter, going from the
 * touched part to its root and then to the bodies below it, passing over teleportable ones.
 * Respawn works from the other side and shows a hidden target again.
 */
#include "arena/hazards.h"

#include "fighter/pied.h"
#include "fighter/teleportable.h"
#include "platform/counters.h"
#include "platform/fields.h"
#include "platform/physics.h"
#include "platform/services.h"

namespace fm {

namespace {

constexpr int kBlueBodyLayer = 8;
constexpr int kBlueWeaponLayer = 9;
constexpr int kRedBodyLayer = 11;
constexpr int kRedWeaponLayer = 12;

bool isFighterBody(int layer) { return layer == kBlueBodyLayer || layer == kRedBodyLayer; }

bool spared(const GameObject& o) { return o.get<teleportable>() != nullptr; }

// Every rigid body at or below `root` whose object is not teleportable.
template <class Fn>
void forEachBody(GameObject& root, Fn&& fn) {
  for (Rigidbody* rb : root.getAllInChildren<Rigidbody>(true))
    if (!spared(rb->object())) fn(*rb);
}

}  // namespace

namespace hazards {

// Climbs one level only: a part with a parent yields that parent, not the top of the tree, and a
// part without one counts as its own root.
GameObject* fighterRoot(GameObject* part) {
  if (!part) return nullptr;
  return part->parent() ? part->parent() : part;
}

// The result is empty when the scene has no such object or it carries no source, so callers test
// it before playing.
Ref<AudioSource> soundEffect(World& w) {
  if (GameObject* o = w.find("SoundEffect")) return o->get<AudioSource>();
  return {};
}

}  // namespace hazards

// ----------------------------------------------------------- Trap

void Trap::describe(Fields& f) {
  f.add("piege", piege);
  f.add("Etat", Etat);
  f.add("timeDisapear", timeDisapear);
  f.add("Pos1", Pos1);
  f.add("Pos2", Pos2);
  f.add("SecondPart", SecondPart);
  f.add("ParentPart", ParentPart);
  f.add("Fixe", Fixe);
  f.add("ColorGrenade", ColorGrenade);
  f.add("Explose", Explose);
  f.add("source", source);
  f.add("PowerAbility", PowerAbility);
  f.add("gManag", gManag);
  f.add("Manager", Manager);
  f.add("Camera", Camera);
}

// Back to unarmed: the count at zero and the sprite white, which undoes the tint given by touched.
void Trap::reset() {
  timeDisapear = 0;
  Etat = false;
  if (GameObject* p = piege.get())
    if (auto* s = p->get<Sprite>()) s->color = {1, 1, 1, 1};
}

void Trap::onCreate() {
  reset();
  if (!source) source = hazards::soundEffect(world());
}

// Arms on a fighter's body layer or on anything tagged "arme". Another touch while armed repeats
// the sound but leaves the count running, so it does not postpone the explosion.
void Trap::touched(const Contact& c) {
  if (!isFighterBody(c.otherLayer()) && c.otherTag() != "arme") return;
  if (AudioSource* s = source.get()) s->playOneShot(PowerAbility, 0.2f);
  Etat = true;
  if (GameObject* p = piege.get())
    if (auto* s = p->get<Sprite>()) s->color = ColorGrenade;
}

void Trap::onContactBegin(const Contact& c) { touched(c); }

void Trap::onTriggerEnter(const Contact& c) { touched(c); }

void Trap::onFixedStep() {
  if (!Etat) return;
  if (countUp(timeDisapear) <= 2) return;
  timeDisapear = 0;
  const Vec2 at = object().position().xy();
  object().setActive(false);  // hiding resets the trigger
  // Switched off, moved, then on, so that an explosion still active from earlier starts afresh at
  // the new place.
  if (GameObject* e = Explose.get()) {
    e->setActive(false);
    e->setPosition(at);
    e->setActive(true);
  }
}

// ----------------------------------------------------------- electricity

void electricity::describe(Fields& f) {
  f.add("PortalFermer", PortalFermer);
  f.add("ParentStick", ParentStick);
  f.add("source", source);
  f.add("PowerAbility1", PowerAbility1);
  f.add("gManag", gManag);
  f.add("Manager", Manager);
  f.add("Camera", Camera);
}

void electricity::onCreate() {
  if (!source) source = hazards::soundEffect(world());
}

void electricity::onTriggerEnter(const Contact& c) {
  GameObject* part = c.otherObject;
  GameObject* root = hazards::fighterRoot(part);
  // A null part gives a null root, so this test also covers the dereference of `part` below.
  if (!root) return;
  ParentStick = ObjectRef(root);
  Log& log = world().services().log;
  // Decides for the colliders only: touching with a teleportable part leaves them all solid, while
  // the bodies below still lose their rotation.
  const bool sparedPart = spared(*part);
  // Switched off for solid contact only: the parts fall through the
  // arena but the fall-out zones still see them, so the match ends.
  for (Collider* col : root->getAllInChildren<Collider>(true)) {
    if (!sparedPart) col->setTrigger(true);
    log.write("transparent");
  }
  forEachBody(*root, [&](Rigidbody& rb) {
    if (auto* foot = rb.object().get<Pied>()) foot->haut = false;
    rb.setFreezeRotation(true);
    if (AudioSource* s = source.get()) s->playOneShot(PowerAbility1);
  });
}

// ----------------------------------------------------------- disemblr

void disemblr::describe(Fields& f) {
  f.add("ParentStick", ParentStick);
  f.add("EffetLier", EffetLier);
  f.add("source", source);
  f.add("PowerAbility", PowerAbility);
  f.add("Eletric", Eletric);
}

void disemblr::lookUpSource() {
  if (!source) source = hazards::soundEffect(world());
}

void disemblr::onTriggerEnter(const Contact& c) {
  // Eletric marks an effect in progress; contacts are ignored until ElectricChange clears it.
  if (Eletric) return;
  world().services().log.write("Electric force");
  const int mine = object().layer();
  const int theirs = c.otherLayer();
  // Only a weapon against the other side's body counts: layer 9 on 11, or 12 on 8. Layer 9 on 8, a
  // weapon on its own side, does nothing.
  const bool across = (mine == kBlueWeaponLayer && theirs == kRedBodyLayer) ||
                      (mine == kRedWeaponLayer && theirs == kBlueBodyLayer);
  if (!across) return;
  GameObject* root = hazards::fighterRoot(c.otherObject);
  if (!root) return;
  ParentStick = ObjectRef(root);
  if (GameObject* e = EffetLier.get()) e->setActive(true);
  // The flag is added to the existing constraints, so a position freeze is kept.
  forEachBody(*root, [](Rigidbody& rb) {
    rb.setConstraints(rb.constraints() | constraint::kFreezeRotation);
  });
  Eletric = true;
  after(1.5f, [this] { ElectricChange(); });
  if (AudioSource* s = source.get()) s->playOneShot(PowerAbility);
}

// Ends the effect begun in onTriggerEnter on the fighter remembered in ParentStick. If that object
// is gone, only the busy mark is cleared, so the component can strike again.
void disemblr::ElectricChange() {
  if (GameObject* root = ParentStick.get())
    forEachBody(*root, [](Rigidbody& rb) {
      if (rb.constraints() != constraint::kFreezePosition)
        rb.setConstraints(rb.constraints() & ~constraint::kFreezeRotation);
    });
  Eletric = false;
}

// ----------------------------------------------------------- chutebloc

namespace {
constexpr float kShrinkStart = 7.0592f;
constexpr float kShrinkPerStep = 0.02f;
constexpr float kShrinkGone = 0.05f;
constexpr float kShrinkHeight = 2.96f;
}  // namespace

void chutebloc::describe(Fields& f) { f.add("time", time); }

// Zero means not yet touched. Later contacts find a running value and do not restart the
// shrinking.
void chutebloc::onContactBegin(const Contact&) {
  if (time == 0.0f) time = kShrinkStart;
}

// The scale runs from 7.0592 down by 0.02 a step; after 351 steps it is 0.0392, below 0.05, and
// the block is hidden. Height is divided by 2.96, so it starts near 2.385 and keeps its
// proportion.
void chutebloc::onFixedStep() {
  if (time <= 0.0f) return;
  object().setLocalScale({time, time / kShrinkHeight, time});
  time -= kShrinkPerStep;
  if (time < kShrinkGone) object().setActive(false);
}

// ----------------------------------------------------------- BlockDes

namespace {
constexpr float kBlockWear = 0.06f;
}

void BlockDes::describe(Fields& f) {
  f.add("Hp", Hp);
  f.add("AppBlock", AppBlock);
  f.add("source", source);
  f.add("CoupArme1", CoupArme1);
  f.add("CoupArme2", CoupArme2);
  f.add("CoupArme3", CoupArme3);
  f.add("gManag", gManag);
  f.add("Manager", Manager);
  f.add("Block", Block);
}

void BlockDes::onCreate() {
  Hp = 1.0f;
  if (Block && !source) source = hazards::soundEffect(world());
}

// Makes the block whole again while it is hidden, so it comes back with full Hp and no darkening.
void BlockDes::onHide() {
  Hp = 1.0f;
  if (Sprite* s = AppBlock.get()) s->color = {1, 1, 1, 1};
}

// Each weapon contact takes 0.06 from Hp: sixteen leave 0.04 and the seventeenth hides the block,
// returning before any tint or sound.
void BlockDes::touched(const Contact& c) {
  if (c.otherTag() != "arme") return;
  Hp -= kBlockWear;
  if (Hp <= 0.0f) {
    object().setActive(false);
    return;
  }
  // Hp doubles as brightness, so five hits give a grey of 0.7. It is also the volume below, making
  // a worn block sound quieter.
  if (Sprite* s = AppBlock.get()) s->color = {Hp, Hp, Hp, 1};
  if (!Block) return;
  if (AudioSource* s = source.get()) {
    const Clip clips[3] = {CoupArme1, CoupArme2, CoupArme3};
    s->playOneShot(clips[world().services().random.range(0, 2)], Hp);
  }
}

void BlockDes::onContactBegin(const Contact& c) { touched(c); }

void BlockDes::onTriggerEnter(const Contact& c) { touched(c); }

// ----------------------------------------------------------- blockrepul

void blockrepul::describe(Fields& f) {
  f.add("Bloc", Bloc);
  f.add("colorIntensity", colorIntensity);
}

void blockrepul::onCreate() { Bloc = object().get<Sprite>(); }

void blockrepul::onContactBegin(const Contact&) {
  colorIntensity = 1.0f;
  if (Sprite* s = Bloc.get()) s->color = {0, 1, 0, 1};
}

// Fades the green set on contact by 0.05 a step and stops near 0.1, after about eighteen steps,
// leaving a dim green rather than black.
void blockrepul::onFixedStep() {
  if (colorIntensity <= 0.1f) return;
  colorIntensity -= 0.05f;
  if (Sprite* s = Bloc.get()) s->color = {0, colorIntensity, 0, 1};
}

// ----------------------------------------------------------- appTimeOrCol

namespace {
constexpr int kTurnAfterSteps = 30;
}

void appTimeOrCol::describe(Fields& f) {
  f.add("ObjectApparaitre", ObjectApparaitre);
  f.add("time", time);
}

// Puts the other object at this one's place. Turning it off first makes an already active one
// start anew.
void appTimeOrCol::becomeOther() {
  if (GameObject* other = ObjectApparaitre.get()) {
    other->setActive(false);
    other->setPosition(object().position().xy());
    other->setActive(true);
  }
}

void appTimeOrCol::onFixedStep() {
  if (countUp(time) < kTurnAfterSteps) return;
  object().setActive(false);
  becomeOther();
}

// A contact brings the change forward without waiting for the step count, which is zeroed for the
// next use.
void appTimeOrCol::onContactBegin(const Contact&) {
  becomeOther();
  time = 0;
  object().setActive(false);
}

// ----------------------------------------------------------- Respawn

void Respawn::describe(Fields& f) {
  f.add("target", target);
  f.add("delay", delay);
  f.add("hiddenFor", hiddenFor);
}

// Counts only while the target's own active flag is off. A missing or active target puts the count
// back to zero, so each hiding waits the full delay.
void Respawn::onFixedStep() {
  GameObject* t = target.get();
  if (!t || t->activeSelf()) {
    hiddenFor = 0;
    return;
  }
  if (countUp(hiddenFor) < delay) return;
  hiddenFor = 0;
  t->setActive(true);
}

}  // namespace fm
