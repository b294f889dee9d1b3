/*
 * Builds a random survival track from templates, then keeps computer fighters and meteors
 * circulating through pools of hidden copies. The pools share one convention: a copy is free while
 * it is hidden, so a timer places and shows it, and hiding it hands it back. Contacts of a
 * fighter's parts, direct or relayed, meet in one routine that scores or takes health and marks
 * the fighter dead; a timer then counts down and the fixed step hides the whole fighter. The end
 * wall reads the generator's final position, so it must be created after the track has been laid.
 */
#include "match/survival.h"

#include <cmath>

#include "fighter/player_direction.h"
#include "match/barre.h"
#include "platform/counters.h"
#include "platform/fields.h"
#include "platform/maths.h"
#include "platform/services.h"
#include "skins/skinad.h"

namespace fm {

// ------------------------------------------------------------ pools

std::vector<ObjectRef> fillPool(World& w, const GameObject& original, int count,
                                GameObject* holder) {
  std::vector<ObjectRef> out;
  for (int i = 0; i < count; ++i) {
    GameObject& copy = w.instantiate(original, holder);
    // A pooled copy waits hidden; a template that starts hidden makes
    // copies whose components are only created on their first use.
    if (copy.activeSelf()) copy.setActive(false);
    out.push_back(ObjectRef(copy));
  }
  return out;
}

// Visibility is the pool's only record of use, so hiding a copy by any route frees it. Empty
// references and copies about to be destroyed are passed over, and the lowest free index wins.
GameObject* firstFree(const std::vector<ObjectRef>& pool) {
  for (const ObjectRef& r : pool)
    if (GameObject* o = r.get(); o && !o->activeSelf() && !o->pendingDestroy()) return o;
  return nullptr;
}

// ------------------------------------------------------------ track

void SurvivorMapGeneration::describe(Fields& f) {
  f.add("EscalierMonte", EscalierMonte);
  f.add("EscalierDescend", EscalierDescend);
  f.add("EscalierStable", EscalierStable);
  f.add("Propulseur", Propulseur);
  f.add("Plateform", Plateform);
  f.add("TypeObject", TypeObject);
  f.add("profond", profond);
  f.add("escalierHauteur", escalierHauteur);
  f.add("escalieStablerHauteur", escalieStablerHauteur);
  f.add("separationEntreElement", separationEntreElement);
  f.add("separationEntreElement1", separationEntreElement1);
  f.add("separationEntreElement2", separationEntreElement2);
  f.add("separationEntreElement3", separationEntreElement3);
  f.add("separationHauteurElement1", separationHauteurElement1);
  f.add("separationHauteurElement2", separationHauteurElement2);
  f.add("separationHauteurElement3", separationHauteurElement3);
  f.add("NumberReset", NumberReset);
}

void SurvivorMapGeneration::onCreate() {
  NumberReset = 1;
  generate();
}

// An unset template places nothing and gives null. The depth comes from profond, so generate() has
// to set that before the first call.
GameObject* SurvivorMapGeneration::place(const ObjectRef& what, float x, float y, float rotation) {
  GameObject* t = what.get();
  if (!t) return nullptr;
  return &world().instantiate(*t, Vec3(x, y, profond), rotation, &object());
}

void SurvivorMapGeneration::generate() {
  Random& random = world().services().random;
  TypeObject = kRising;
  profond = 6.1f;
  escalierHauteur = 1.5f;
  escalieStablerHauteur = 1.5f;
  separationEntreElement = kElementLength;
  separationEntreElement1 = random.range(kRowStartMin, kElementLength);
  // Each row start adds half of the previous row's start to its own draw: with 10 for the first
  // row and a draw of 4, the second starts at 9.
  separationEntreElement2 =
      random.range(kRowStartMin, kElementLength) + 0.5f * separationEntreElement1;
  separationEntreElement3 =
      random.range(kRowStartMin, kElementLength) + 0.5f * separationEntreElement2;
  separationHauteurElement1 = 15.0f;
  separationHauteurElement2 = 30.0f;
  separationHauteurElement3 = 45.0f;

  // The ground ends with a rising stair: it stops once the next element
  // would be a flat section beyond the end.
  while (separationEntreElement < kTrackEnd || TypeObject != kFlat) groundStep();
  // The ground must be finished first, because platformStep() reuses TypeObject for its row number
  // and would upset the stair cycle. A draw may hit no row or a full one, so this repeats until
  // all three rows have passed the end.
  while (separationEntreElement1 < kTrackEnd || separationEntreElement2 < kTrackEnd ||
         separationEntreElement3 < kTrackEnd)
    platformStep();

  // Body parts laid out with the arena are set free.
  for (skinad* s : world().all<skinad>(true))
    if (auto* body = s->object().get<Rigidbody>()) body->setConstraints(constraint::kNone);
}

// Lays one element and moves on through rising, flat, falling. The first two advance by one
// element length, while a falling stair is followed by a wider random gap: a rise at 17.66 gives a
// flat at 35.32, a fall at 52.98 and the next rise at 82.98 or later.
void SurvivorMapGeneration::groundStep() {
  Random& random = world().services().random;
  const float x = separationEntreElement;
  switch (TypeObject) {
    case kRising:
      place(EscalierMonte, x, escalierHauteur, 0.0f);
      separationEntreElement += kElementLength;
      TypeObject = kFlat;
      break;
    case kFlat:
      place(EscalierStable, x, escalierHauteur, 0.0f);
      TypeObject = kFalling;
      // Only a draw of 0 leaves the flat section without a jump pad. The pad is spread around x,
      // the section's own position, so it lands within 10 units of it.
      if (random.range(0, 5) != 0)
        place(Propulseur, x + random.range(-kPadSpread, kPadSpread), escalierHauteur, kPadTurn);
      separationEntreElement += kElementLength;
      break;
    case kFalling:
      place(EscalierDescend, x, escalierHauteur, 0.0f);
      separationEntreElement += static_cast<float>(random.range(30, 59));
      TypeObject = kRising;
      break;
    default:
      // A value set from outside: start the cycle again.
      TypeObject = kRising;
      break;
  }
}

void SurvivorMapGeneration::platformStep() {
  Random& random = world().services().random;
  const int p = random.range(0, 2);
  const int r = random.range(0, 3);
  TypeObject = r;
  // Indexed by the drawn row number. Entry 0 is null and stands for a draw that places nothing, so
  // the range check below must come before the dereference.
  float* rows[] = {nullptr, &separationEntreElement1, &separationEntreElement2,
                   &separationEntreElement3};
  const float heights[] = {0.0f, separationHauteurElement1, separationHauteurElement2,
                           separationHauteurElement3};
  if (r < 1 || r > 3) return;
  // A reference, so the advance at the end moves the row's own field, which the loop in generate()
  // tests.
  float& x = *rows[r];
  if (!(x < kTrackEnd)) return;
  place(Plateform, x, heights[r], 0.0f);
  if (p != 1) place(Propulseur, x + random.range(-kPadSpread, kPadSpread), heights[r], kPadTurn);
  x += static_cast<float>(random.range(30, 69));
}

void FinDePiste::describe(Fields& f) {
  f.add("Generateur", Generateur);
  f.add("Mur", Mur);
}

void FinDePiste::onCreate() {
  SurvivorMapGeneration* g = Generateur.get();
  GameObject* wall = Mur.get();
  if (!g || !wall) return;
  // After generation separationEntreElement is one element length past the last rising stair,
  // which is where the wall goes. Before generation it is still 0, and the wall would stand at the
  // start.
  world().instantiate(*wall, Vec3(g->separationEntreElement, g->escalierHauteur, g->profond), 0.0f,
                      &object());
}

// ------------------------------------------------------------ fighters

void Ai_HP::describe(Fields& f) {
  f.add("MouvementAi", MouvementAi);
  f.add("HasTouch", HasTouch);
  f.add("rb", rb);
  f.add("angleRot", angleRot);
  f.add("time", time);
  f.add("yeuxNormal", yeuxNormal);
  f.add("yeuxMort", yeuxMort);
  f.add("JoueurVIe", JoueurVIe);
  f.add("JoueurVIe2", JoueurVIe2);
}

bool Ai_HP::alive() const {
  if (HasTouch) return false;
  PlayerDirection* pd = MouvementAi.get();
  // With no steering component attached, HasTouch alone decides.
  return !pd || pd->enabled();
}

GameObject& Ai_HP::fighterRoot() const {
  // A part that also carries the body-part skin knows its whole fighter.
  if (skinad* skin = object().get<skinad>())
    if (GameObject* all = skin->AIAllBody.get()) return *all;
  GameObject* root = &object();
  for (GameObject* p = root->parent(); p; p = p->parent()) {
    // Stopping here keeps the spawner out of the result: for head, body, fighter, spawner the
    // answer is the fighter. Climbing further would make onFixedStep() hide the spawner along with
    // its whole pool.
    if (p->get<Createrrain>() || p->get<MeteoreApparition>()) break;
    root = p;
  }
  return *root;
}

void Ai_HP::onCreate() {
  rb = Ref<Rigidbody>(object().get<Rigidbody>());
  repeat(kTurnFirst, kTurnEvery, [this] { fixeJoueur(); });
}

void Ai_HP::onShow() {
  PlayerDirection* pd = MouvementAi.get();
  if (pd) pd->setEnabled(true);
  HasTouch = false;
  if (GameObject* o = yeuxMort.get()) o->setActive(false);
  if (GameObject* o = yeuxNormal.get()) o->setActive(true);
  // Every return from the pool makes this fighter faster.
  if (pd && pd->speed < kSpeedLimit) pd->speed += kSpeedStep;
}

void Ai_HP::onHide() {
  // Puts the countdown back above zero; a value left negative would make onFixedStep() hide the
  // fighter again as soon as it is next shown.
  time = kDyingTicks;
  HasTouch = false;
}

void Ai_HP::onFixedStep() {
  // The countdown must pass below zero, not just reach it. Hiding the root rather than this part
  // is what makes the copy free for firstFree().
  if (time < 0) fighterRoot().setActive(false);
}

// Setting HasTouch makes alive() false at once, so further contacts are ignored while the body
// stays visible with its dead eyes until the countdown ends.
void Ai_HP::die() {
  HasTouch = true;
  if (PlayerDirection* pd = MouvementAi.get()) pd->setEnabled(false);
  time = kDyingTicks;
  if (GameObject* o = yeuxMort.get()) o->setActive(true);
  if (GameObject* o = yeuxNormal.get()) o->setActive(false);
}

void Ai_HP::onContactBegin(const Contact& c) { partContact(c); }

void Ai_HP::partContact(const Contact& c) {
  world().services().log.write("AI collision");
  // The weapon rule comes first: once it has killed the fighter, the body rule below fails its
  // alive() test, so one contact cannot both score and hurt. The kill itself does not depend on
  // the bar, but the point is given only while the first player's Hp is above zero.
  if (c.otherTag() == "arme" && alive()) {
    die();
    if (barre* bar = JoueurVIe.get())
      if (bar->Hp > 0.0f) bar->TimeRecord += 1.0f;
  }
  if (c.otherLayer() == kBlueBodyLayer && alive()) {
    // Each human pays for the touches of its own body.
    const GameObject* parent = c.otherObject ? c.otherObject->parent() : nullptr;
    // Only the immediate parent's name is compared. Without a second bar, or with another parent,
    // the first bar pays.
    const bool second = JoueurVIe2 && parent && parent->name() == "Perso 2";
    if (barre* bar = (second ? JoueurVIe2 : JoueurVIe).get()) bar->Hp -= kTouchDamage;
    // The touch also kills the fighter, without a point, so it costs a player 0.15 at most once
    // per life.
    die();
  }
}

void Ai_HPRelais::describe(Fields& f) { f.add("Vie", Vie); }

void Ai_HPRelais::onContactBegin(const Contact& c) {
  if (Ai_HP* life = Vie.get()) life->partContact(c);
}

void Ai_HP::fixeJoueur() {
  // Only a fighter killed through die() counts down here. One whose steering was merely switched
  // off keeps both its time and its last rotation.
  if (HasTouch) {
    countDown(time);
    return;
  }
  if (!alive()) return;
  PlayerDirection* pd = MouvementAi.get();
  const Vec2 d = pd ? pd->direction : Vec2{};
  // angleRot is the angle the artwork already has: a direction of (0, 1) is 90 degrees, and with
  // angleRot 90 the part is set to 0.
  object().setRotation(maths::atan2(d.y, d.x) * kRadToDeg - angleRot);
}

// ------------------------------------------------------------ spawners

void Createrrain::describe(Fields& f) {
  f.add("blocPoolPosition", blocPoolPosition);
  f.add("fireTime", fireTime);
  f.add("bloc", bloc);
  f.add("MinPosition", MinPosition);
  f.add("MaxPosition", MaxPosition);
  f.add("pooledAmount", pooledAmount);
  f.add("xpos", xpos);
  f.add("ypos", ypos);
  f.add("hauteurObjectmin", hauteurObjectmin);
  f.add("hauteurObjectmax", hauteurObjectmax);
  f.add("TimeDepartBloc", TimeDepartBloc);
  f.add("mirroir", mirroir);
  f.add("blocs", blocs);
}

void Createrrain::onCreate() {
  // Holding the copies under the spawner is what lets fighterRoot() find where a fighter ends.
  // Without a template the pool stays empty and each timer tick shows nothing.
  if (GameObject* t = bloc.get()) blocs = fillPool(world(), *t, pooledAmount, &object());
  repeat(TimeDepartBloc, fireTime, [this] { CreaBlocs(); });
}

// The random draws come before the search for a free copy, so the fields and the generator move on
// even when nothing can be spawned.
void Createrrain::CreaBlocs() {
  Random& random = world().services().random;
  ypos = random.range(hauteurObjectmin, hauteurObjectmax);
  mirroir = random.range(0, 1);
  xpos = random.range(MinPosition, MaxPosition);
  blocPoolPosition = {xpos, ypos};
  GameObject* copy = firstFree(blocs);
  if (!copy) return;  // every copy is in play
  // Position and rotation are set while the copy is still hidden, so its onShow() already runs at
  // the new place.
  copy->setPosition(Vec3(xpos, ypos, 0.0f));
  copy->setRotation(object().rotation());
  copy->setActive(true);
}

void MeteoreApparition::describe(Fields& f) {
  f.add("blocPoolPosition", blocPoolPosition);
  f.add("fireTime", fireTime);
  f.add("bloc", bloc);
  f.add("MinPosition", MinPosition);
  f.add("MaxPosition", MaxPosition);
  f.add("pooledAmount", pooledAmount);
  f.add("xpos", xpos);
  f.add("blocs", blocs);
  f.add("Enable", Enable);
}

void MeteoreApparition::onCreate() {
  // Beside the spawner, not under it: the spawner may follow the player,
  // and a falling meteor must not be dragged along.
  if (GameObject* t = bloc.get()) blocs = fillPool(world(), *t, pooledAmount, object().parent());
  repeat(fireTime, fireTime, [this] { CreaBlocs(); });
}

void MeteoreApparition::CreaBlocs() {
  // While switched off the timer keeps running, but no random number is drawn.
  if (!Enable) return;
  xpos = world().services().random.range(MinPosition, MaxPosition);
  GameObject* copy = firstFree(blocs);
  if (!copy) return;
  // xpos is an offset from where the spawner is now: at x 50 with a draw of -5 the meteor starts
  // at x 45, height 40.
  copy->setPosition(Vec3(object().position().x + xpos, kDropHeight, 0.0f));
  copy->setRotation(object().rotation());
  copy->setActive(true);
}

}  // namespace fm
