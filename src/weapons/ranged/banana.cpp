/*
 * Catches a fighter that touches the object, spins it for a set number of steps, then lets go and
 * hides. A contact fills `Corps1` and `Corps2` with bodies found in the struck part's family and
 * sets `Etat`, which starts the work in the fixed step and blocks further catches. Both the timer
 * and an early hide give the bodies back through `release`.
 */
#include "weapons/ranged/banana.h"

#include "fighter/equilibre.h"
#include "platform/counters.h"
#include "platform/fields.h"
#include "platform/services.h"

namespace fm {

namespace {

constexpr int kBlueBodyLayer = 8;
constexpr int kRedBodyLayer = 11;

void setBalance(Rigidbody* body, bool on) {
  if (!body) return;
  // Letting go sets the drag to 0; no earlier value is remembered.
  body->setDrag(on ? 0.0f : banana::kHold);
  if (Equilibre* e = body->object().get<Equilibre>()) e->setEnabled(on);
}

}  // namespace

void banana::describe(Fields& f) {
  f.add("Etat", Etat);
  f.add("timeDisapear", timeDisapear);
  f.add("source", source);
  f.add("Parentstick", Parentstick);
  f.add("Corps1", Corps1);
  f.add("Corps2", Corps2);
  f.add("rotationSide", rotationSide);
  f.add("Glisse", Glisse);
}

void banana::onCreate() {
  if (!source)
    if (GameObject* o = world().find("SoundEffect")) source = o->get<AudioSource>();
  timeDisapear = 0;
  Etat = false;
}

void banana::onShow() {
  timeDisapear = 0;
  Etat = false;
}

void banana::catchBodies(GameObject& o) {
  // The tag belongs to the object, so bodies on untagged parts are passed over, though their
  // children are still searched. Parents are visited before children, which makes `Corps1` the
  // first match in tree order.
  for (const auto& c : o.components())
    if (auto* body = dynamic_cast<Rigidbody*>(c.get()); body && o.hasTag("pointfaible")) {
      if (!Corps1)
        Corps1 = body;
      else
        Corps2 = body;  // a later one replaces an earlier second
      body->setDrag(kHold);
      if (Equilibre* e = o.get<Equilibre>()) e->setEnabled(false);
    }
  for (GameObject* ch : o.children()) catchBodies(*ch);
}

void banana::onContactBegin(const Contact& c) {
  if (Etat || !c.otherObject) return;
  const int layer = c.otherLayer();
  if (layer != kBlueBodyLayer && layer != kRedBodyLayer) return;
  // The search starts at the struck part's parent so that it reaches the sibling parts too; a part
  // without a parent is ignored.
  GameObject* root = c.otherObject->parent();
  if (!root) return;
  Parentstick = root;
  // One draw fixes the direction for the whole catch, and both bodies turn the same way.
  rotationSide = world().services().random.range(0, 1) == 0 ? kSpin : -kSpin;
  catchBodies(*root);
  Etat = true;
  timeDisapear = kCaughtSteps;
  if (AudioSource* s = source.get()) s->playOneShot(Glisse);
}

void banana::release() {
  setBalance(Corps1.get(), true);
  setBalance(Corps2.get(), true);
  Corps1 = nullptr;
  Corps2 = nullptr;
}

void banana::onFixedStep() {
  if (!Etat) return;
  countDown(timeDisapear);
  // Scaling by the step length keeps the spin per second the same if the fixed step changes.
  const float spin = rotationSide * world().time().fixedStep;
  if (Rigidbody* b = Corps1.get()) b->addAngularImpulse(spin);
  if (Rigidbody* b = Corps2.get()) b->addAngularImpulse(spin);
  // The catch ends at 1, not 0, after that step's spin has been applied. Releasing before hiding
  // means both references are already empty when the object goes inactive.
  if (timeDisapear == 1) {
    release();
    object().setActive(false);
  }
}

void banana::onHide() {
  // `Corps1` is filled first, so testing it alone tells whether a catch is still held.
  if (Corps1) release();
  Etat = false;
  timeDisapear = 0;
}

}  // namespace fm
