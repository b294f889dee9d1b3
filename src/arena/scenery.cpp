/*
 * Moves and recolours pieces of an arena, each component alone on its own object and sharing no
 * state with the others. The shuttle, the wave and the parallax layer advance in the physics step:
 * by step counters, by a random walk and by the camera's travel since the last step. The pad pairs
 * a step counter with the trigger contacts that lift it, and the lamps follow the trains'
 * positions frame by frame.
 */
#include "arena/scenery.h"

#include <cmath>

#include "platform/counters.h"
#include "platform/fields.h"
#include "platform/maths.h"
#include "platform/physics.h"
#include "platform/services.h"

namespace fm {

// ----------------------------------------------------------- MovibleObject

void MovibleObject::describe(Fields& f) {
  f.add("Moove1", Moove1);
  f.add("time1Max", time1Max);
  f.add("time1Actual", time1Actual);
  f.add("Moove2", Moove2);
  f.add("time2Max", time2Max);
  f.add("time2Actual", time2Actual);
  f.add("timePauseMax", timePauseMax);
  f.add("timePauseActual", timePauseActual);
  f.add("state", state);
}

// The cycle restarts at a full pause, but the position is not reset: the platform goes on from
// where it was hidden.
void MovibleObject::onShow() {
  state = 3;
  time1Actual = time1Max;
  time2Actual = time2Max;
  timePauseActual = timePauseMax;
}

// Turns the velocity by the object's rotation, so at 90 degrees (2, 0) carries it 2 units per
// second straight up. Steps add up from the current position, so the platform comes back to its
// start only if the two legs cancel out.
void MovibleObject::move(Vec2 velocity) {
  GameObject& o = object();
  const float rad = o.rotation() * kDegToRad;
  const Vec2 along{velocity.x * maths::cos(rad) - velocity.y * maths::sin(rad),
                   velocity.x * maths::sin(rad) + velocity.y * maths::cos(rad)};
  const Vec2 to = o.position().xy() + along * world().time().fixedStep;
  // A body is carried so that what stands on it rides along.
  if (auto* body = o.get<Rigidbody>())
    body->movePosition(to);
  else
    o.setPosition(to);
}

void MovibleObject::onFixedStep() {
  switch (state) {
    case 1:
      countDown(time1Actual);
      // Moving comes before the test, so the step that ends a leg still moves, and a leg of length
      // 0 gets one moved step.
      move(Moove1);
      if (time1Actual <= 0) {
        state = 2;
        time2Actual = time2Max;
      }
      break;
    case 2:
      countDown(time2Actual);
      move(Moove2);
      if (time2Actual <= 0) {
        state = 3;
        timePauseActual = timePauseMax;
      }
      break;
    default:
      countDown(timePauseActual);
      if (timePauseActual <= 0) {
        state = 1;
        time1Actual = time1Max;
      }
      break;
  }
}

// ----------------------------------------------------------- PropulseurPosition

void PropulseurPosition::describe(Fields& f) { f.add("time", time); }

void PropulseurPosition::onFixedStep() {
  if (time >= -3) --time;
}

void PropulseurPosition::onTriggerStay(const Contact& c) {
  if (time < 1) return;
  const std::string& tag = c.otherTag();
  if (tag != "sol" && tag != "rebond") return;
  GameObject& o = object();
  // Every call lifts by half a unit along the world's up axis, whatever the pad's rotation; once
  // nothing tagged as ground overlaps, the lifting ends by itself.
  o.setPosition(o.position().xy() + Vec2{0, 0.5f});
}

// ----------------------------------------------------------- GareManager

namespace {
constexpr float kStationReach = 80.0f;
constexpr Color kLightClear{0, 0.2f, 0, 0.3f};
constexpr Color kLightTrain{1, 0, 0, 0.3f};

void light(const ObjectRef& train, const ObjectRef& lamp) {
  GameObject* t = train.get();
  GameObject* l = lamp.get();
  if (!t || !l) return;
  // Distance is taken from world x = 0 on both sides: -80 still counts as near, 80.5 does not.
  const bool near = std::fabs(t->position().x) <= kStationReach;
  for (Sprite* s : l->getAll<Sprite>()) s->color = near ? kLightTrain : kLightClear;
}
}  // namespace

void GareManager::describe(Fields& f) {
  f.add("Train1", Train1);
  f.add("Train2", Train2);
  f.add("AlarmeHaut", AlarmeHaut);
  f.add("AlarmeBas", AlarmeBas);
}

void GareManager::onFrame() {
  light(Train1, AlarmeHaut);
  light(Train2, AlarmeBas);
}

// ----------------------------------------------------------- waveModulation

void waveModulation::describe(Fields& f) {
  f.add("Mod", Mod);
  f.add("Grow", Grow);
}

void waveModulation::onCreate() { Mod = object().localScale().x; }

void waveModulation::onFixedStep() {
  // Grow changes only outside the band from 0.02 to 0.06 and is kept inside it, so the width runs
  // from one end to the other. At no more than 0.0001 per step, a crossing takes about 400 steps
  // or longer.
  if (Mod > 0.06f) Grow = false;
  if (Mod < 0.02f) Grow = true;
  Random& random = world().services().random;
  Mod += (Grow || Mod < 0.02f) ? random.range(0.0f, 0.0001f) : random.range(-0.0001f, 0.0f);
  const Vec3 s = object().localScale();
  object().setLocalScale({Mod, s.y, 0.0f});
}

// ----------------------------------------------------------- Parralax

void Parralax::describe(Fields& f) {
  f.add("Camera", Camera);
  f.add("Background", Background);
  f.add("ActualCamPos", ActualCamPos);
  f.add("PastCamPos", PastCamPos);
  f.add("Speed", Speed);
  f.add("AdaptColor", AdaptColor);
}

void Parralax::onCreate() {
  Camera = ObjectRef(world().find("Main Camera"));
  // Both positions start at the camera; otherwise the first step would shift the layer by the
  // camera's distance from the origin.
  if (GameObject* cam = Camera.get()) ActualCamPos = PastCamPos = cam->position().xy();
  after(0.04f, [this] {
    if (!AdaptColor) return;
    LineRenderer* sky = Background.get();
    if (!sky) return;
    for (Sprite* s : object().getAll<Sprite>()) s->color = sky->startColor;
  });
}

void Parralax::onFixedStep() {
  PastCamPos = ActualCamPos;
  if (GameObject* cam = Camera.get()) ActualCamPos = cam->position().xy();
  // The step length is part of the factor: with Speed 0.5 and a 0.02 s step, a camera move of 10
  // units shifts the layer by 0.1.
  const Vec2 delta = (ActualCamPos - PastCamPos) * Speed * world().time().fixedStep;
  GameObject& o = object();
  o.setPosition(o.position().xy() + delta);
}

}  // namespace fm
