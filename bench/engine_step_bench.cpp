// The engine's fixed step on a duel-shaped scene (two ragdolls on a floor,
// a component ticking on every body) against a bare Box2D world holding the
// same bodies and joints and doing the same per-body push.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/core.h"
#include "platform/physics.h"

namespace fm {
namespace {

constexpr int kBlue = 8;
constexpr int kRed = 11;
constexpr int kGround = 10;
constexpr int kWarmUpSteps = 200;

// One ragdoll part: its place in the fighter, its shape, and the hinge
// that holds it to its parent part (parent -1: none).
struct Part {
  const char* name;
  Vec2 position;
  Vec2 size;     // box when radius is 0
  float radius;  // circle
  int parent;
  Vec2 anchor;  // hinge point, fighter coordinates
  float lower, upper;
};

constexpr Part kRig[] = {
    {"Corps", {0.0f, 2.5f}, {0.5f, 0.7f}, 0.0f, -1, {}, 0, 0},
    {"Tete", {0.0f, 3.1f}, {}, 0.25f, 0, {0.0f, 2.85f}, -20, 20},
    {"Hanche", {0.0f, 1.9f}, {0.45f, 0.5f}, 0.0f, 0, {0.0f, 2.15f}, -30, 30},
    {"BrasG", {-0.35f, 2.55f}, {0.18f, 0.5f}, 0.0f, 0, {-0.35f, 2.8f}, -120, 120},
    {"AvantBrasG", {-0.35f, 2.08f}, {0.16f, 0.45f}, 0.0f, 3, {-0.35f, 2.3f}, -90, 0},
    {"MainG", {-0.35f, 1.78f}, {}, 0.1f, 4, {-0.35f, 1.85f}, -30, 30},
    {"BrasD", {0.35f, 2.55f}, {0.18f, 0.5f}, 0.0f, 0, {0.35f, 2.8f}, -120, 120},
    {"AvantBrasD", {0.35f, 2.08f}, {0.16f, 0.45f}, 0.0f, 6, {0.35f, 2.3f}, 0, 90},
    {"MainD", {0.35f, 1.78f}, {}, 0.1f, 7, {0.35f, 1.85f}, -30, 30},
    {"CuisseG", {-0.13f, 1.35f}, {0.2f, 0.6f}, 0.0f, 2, {-0.13f, 1.65f}, -60, 60},
    {"JambeG", {-0.13f, 0.78f}, {0.18f, 0.55f}, 0.0f, 9, {-0.13f, 1.05f}, -90, 0},
    {"PiedG", {-0.05f, 0.44f}, {0.3f, 0.12f}, 0.0f, 10, {-0.13f, 0.5f}, -40, 40},
    {"CuisseD", {0.13f, 1.35f}, {0.2f, 0.6f}, 0.0f, 2, {0.13f, 1.65f}, -60, 60},
    {"JambeD", {0.13f, 0.78f}, {0.18f, 0.55f}, 0.0f, 12, {0.13f, 1.05f}, -90, 0},
    {"PiedD", {0.05f, 0.44f}, {0.3f, 0.12f}, 0.0f, 13, {0.13f, 0.5f}, -40, 40},
};
constexpr int kParts = sizeof(kRig) / sizeof(kRig[0]);
constexpr float kFighterX[2] = {-1.5f, 1.5f};

// The same small push on every body, every step, in both worlds: it keeps
// the ragdolls awake, as steering and balance do in a match.
Vec2 pushFor(std::int64_t step, int part) { return {0.0f, ((step + part) & 1) ? 4.0f : -4.0f}; }

class Ticker : public Component {
  FM_COMPONENT(Ticker)
 public:
  int part = 0;
  Ref<Rigidbody> body;
  void onCreate() override { body = Ref<Rigidbody>(object().get<Rigidbody>()); }
  void onFixedStep() override {
    if (Rigidbody* rb = body.get()) rb->addForce(pushFor(world().time().stepCount, part));
  }
};

void buildEngineScene(World& w) {
  PhysicsWorld& p = w.physics();
  p.setLayersCollide(kBlue, kBlue, false);  // a fighter's own parts pass each other
  p.setLayersCollide(kRed, kRed, false);
  auto& floor = w.create("Sol");
  floor.setLayer(kGround);
  floor.setPosition(Vec2(0, -0.5f));
  floor.add<BoxCollider>().setSize({30, 1});
  for (int side = 0; side < 2; ++side) {
    auto& root = w.create(side ? "Perso 2" : "Perso");
    root.setPosition(Vec2(kFighterX[side], 0));
    Rigidbody* bodies[kParts] = {};
    for (int i = 0; i < kParts; ++i) {
      const Part& part = kRig[i];
      auto& o = w.create(part.name, &root);
      o.setLayer(side ? kRed : kBlue);
      o.setLocalPosition(Vec3(part.position, 0));
      bodies[i] = &o.add<Rigidbody>();
      if (part.radius > 0)
        o.add<CircleCollider>().setRadius(part.radius);
      else
        o.add<BoxCollider>().setSize(part.size);
      o.add<Ticker>().part = i;
      if (part.parent >= 0) {
        auto& h = o.add<HingeJoint>();
        h.setAnchor(part.anchor - part.position);
        h.setConnectedBody(bodies[part.parent]);
        h.setUseLimits(true);
        h.setLimits(part.lower, part.upper);
      }
    }
  }
}

void buildBareScene(BareBox2D& b) {
  b.addBody({0, -0.5f}, false, {30, 1}, 0, 0, 0);
  for (int side = 0; side < 2; ++side) {
    int first = b.bodyCount();
    Vec2 at(kFighterX[side], 0);
    for (int i = 0; i < kParts; ++i) {
      const Part& part = kRig[i];
      b.addBody(at + part.position, true, part.size, part.radius, 1.0f, -(side + 1));
      if (part.parent >= 0)
        b.addHinge(first + part.parent, first + i, at + part.anchor, part.lower, part.upper);
    }
  }
}

void BM_EngineFixedStep(benchmark::State& state) {
  World w;
  buildEngineScene(w);
  for (int i = 0; i < kWarmUpSteps; ++i) w.fixedStep();
  for (auto _ : state) w.fixedStep();
  state.counters["bodies"] = w.physics().bodyCount();
  state.counters["joints"] = w.physics().jointCount();
  GameObject* head = w.find("Tete");
  state.counters["headY"] = head ? head->position().y : 0.0f;
}

void BM_BareBox2DStep(benchmark::State& state) {
  BareBox2D b;
  buildBareScene(b);
  std::int64_t step = 0;
  auto once = [&] {
    for (int side = 0; side < 2; ++side)
      for (int i = 0; i < kParts; ++i) b.addForce(1 + side * kParts + i, pushFor(step, i));
    b.step(0.02f);
    ++step;
  };
  for (int i = 0; i < kWarmUpSteps; ++i) once();
  for (auto _ : state) once();
  state.counters["bodies"] = b.bodyCount();
  state.counters["headY"] = b.position(2).y;
}

BENCHMARK(BM_EngineFixedStep);
BENCHMARK(BM_BareBox2DStep);

}  // namespace
}  // namespace fm

BENCHMARK_MAIN();
