/*
 * Four small animations that advance by a fixed amount per fixed step, so their pace follows the
 * step rate. In the two fades Transition chooses the direction: true raises the sprite's opacity,
 * false lowers it. Showing the object sets it and the later start may reverse it, so the order of
 * those two calls decides how the first fade runs.
 */
#include "match/transitions.h"

#include <algorithm>

#include "platform/counters.h"
#include "platform/fields.h"
#include "platform/physics.h"
#include "platform/render.h"
#include "platform/services.h"

namespace fm {

// ------------------------------------------------------------ TransisionScene

void TransisionScene::describe(Fields& f) {
  f.add("Transparent", Transparent);
  f.add("SpeedTrans", SpeedTrans);
  f.add("Transition", Transition);
}

void TransisionScene::onShow() { Transition = true; }

// Runs after the first show: the scene opens by fading out.
void TransisionScene::onStart() { Transition = false; }

void TransisionScene::onFixedStep() {
  // Clamping holds the fade at its ends: 0.95 plus a speed of 0.1 stops at 1.0.
  Transparent = Transition ? std::min(Transparent + SpeedTrans, 1.0f)
                           : std::max(Transparent - SpeedTrans, 0.0f);
  paint();
}

void TransisionScene::paint() {
  if (Sprite* s = object().get<Sprite>()) s->color = Color(0, 0, 0, Transparent);
}

// ---------------------------------------------------------- transitionInScene

void transitionInScene::describe(Fields& f) {
  f.add("Transparent", Transparent);
  f.add("SpeedTrans", SpeedTrans);
  f.add("Transition", Transition);
  f.add("OneTime", OneTime);
}

void transitionInScene::onShow() { Transition = true; }

// A one-time fade keeps rising after the start; the others begin by fading out.
void transitionInScene::onStart() { Transition = OneTime; }

void transitionInScene::onFixedStep() {
  if (Transition) {
    const float t = Transparent + SpeedTrans;
    if (t >= 1.0f) {
      Transparent = 1.0f;
    } else {
      Transparent = t;
      // Turns back just before full opacity.
      if (t + SpeedTrans > 0.9f && !OneTime) Transition = false;
    }
  } else {
    Transparent = std::max(Transparent - SpeedTrans, 0.0f);
  }
  paint();
}

void transitionInScene::paint() {
  // Only the alpha changes, so the sprite keeps its own colour.
  if (Sprite* s = object().get<Sprite>()) s->color.a = Transparent;
}

// -------------------------------------------------------------------- roundGo

void roundGo::describe(Fields& f) {
  f.add("rb", rb);
  f.add("turnSpeed", turnSpeed);
  f.add("time", time);
  f.add("sens", sens);
}

void roundGo::onCreate() {
  sens = world().services().random.range(-5, 4);
  // Draws of 1 and above reverse the spin; zero and below keep the configured direction.
  if (sens >= 1) turnSpeed = -turnSpeed;
}

void roundGo::onFixedStep() {
  countUp(time);
  if (time > kWaitSteps) object().setLocalRotation(object().localRotation() + turnSpeed);
}

// ------------------------------------------------------------------- makeview

void makeview::describe(Fields& f) {
  f.add("taille", taille);
  f.add("normaltaille", normaltaille);
  f.add("Maxtaille", Maxtaille);
  f.add("Mintaille", Mintaille);
  f.add("grow", grow);
  f.add("newButtonGrwo", newButtonGrwo);
}

void makeview::onCreate() {
  // The x scale alone is taken as the base size and later drives all three axes.
  taille = normaltaille = object().localScale().x;
  Maxtaille = normaltaille * kSwing;
  Mintaille = normaltaille / kSwing;
}

void makeview::onFixedStep() {
  // In the button form the height follows at half rate: a size of 1 gives 0.6.
  const float y = newButtonGrwo ? taille * 0.5f + 0.1f : taille;
  object().setLocalScale(Vec3(taille, y, taille));
  // A step proportional to the base size makes large and small objects pulse at the same relative
  // pace.
  const float step = normaltaille / kStepsPerSize;
  if (grow) {
    taille += step;
    // Tested after the step, so the size can pass a limit by up to one step before it turns.
    if (taille > Maxtaille) grow = false;
  } else {
    taille -= step;
    if (taille < Mintaille) grow = true;
  }
}

}  // namespace fm
