// The scene fades, the sprite fade, the spinner and the pulsing button,
// step by step.
#include "match/transitions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "platform/render.h"
#include "platform/services.h"
#include "scenes/menu_extras.h"

namespace fm {
namespace {

// The callback runs inside loadSceneNow, so the pointers a test captures by reference are filled
// by the time this returns.
void buildScene(World& w, std::function<void(World&)> build) {
  w.registerScene(0, "fixture", std::move(build));
  w.loadSceneNow(0);
}
void steps(World& w, int n) {
  for (int i = 0; i < n; ++i) w.stepFrame();
}

TEST(SceneFade, AnOpaqueFadeOpensTheSceneAndIsClearAfterTwentySteps) {
  World w;
  GameObject* fade = nullptr;
  buildScene(w, [&](World& world) { fade = &buildSceneFade(world, nullptr, 0.05f); });
  auto& t = *fade->get<TransisionScene>();
  Sprite& s = *fade->get<Sprite>();
  EXPECT_EQ(t.Transparent, 1.0f);
  steps(w, 1);
  EXPECT_FALSE(t.Transition);
  // At 0.05 a step, 1 + 18 = 19 steps leave about 0.05, and the twentieth brings the opacity to
  // exactly 0.
  steps(w, 18);
  EXPECT_GT(t.Transparent, 0.0f);
  EXPECT_EQ(s.color, (Color{0, 0, 0, t.Transparent}));
  steps(w, 1);
  EXPECT_EQ(t.Transparent, 0.0f);
  EXPECT_EQ(s.color.a, 0.0f);
  // Steps past the end must not push the opacity below 0.
  steps(w, 5);
  EXPECT_EQ(t.Transparent, 0.0f);
  // Shown again (before a scene change) it closes the screen.
  fade->setActive(false);
  fade->setActive(true);
  EXPECT_TRUE(t.Transition);
  steps(w, 19);
  EXPECT_LT(t.Transparent, 1.0f);
  steps(w, 1);
  EXPECT_EQ(t.Transparent, 1.0f);
  steps(w, 3);
  EXPECT_EQ(s.color, (Color{0, 0, 0, 1}));
}

// The objects live in the world, so o and t are valid only as long as this fixture. t is looked up
// after the build because the callback is what fills o.
struct SpriteFade {
  World w;
  GameObject* o = nullptr;
  transitionInScene* t = nullptr;
  explicit SpriteFade(bool oneTime) {
    buildScene(w, [&](World& world) {
      GameObject& parent = world.create("Panneau");
      o = &buildFadeIn(world, parent, "Eclat", {0, 0}, {100, 100}, Color{0.2f, 0.6f, 1, 1}, oneTime,
                       0.05f);
    });
    t = o->get<transitionInScene>();
  }
  // Opacities over n steps.
  std::vector<float> run(int n) {
    // Entry i holds the opacity after i + 1 steps, which the indices used in the tests below rely
    // on.
    std::vector<float> out;
    for (int i = 0; i < n; ++i) {
      w.stepFrame();
      out.push_back(t->Transparent);
    }
    return out;
  }
};

TEST(SpriteFadeIn, WithoutOneTimeItTurnsBackJustBeforeFullAndEndsClear) {
  SpriteFade f(false);
  // Its first show starts it fading out (it is clear already); shown again
  // it fades in, then back out.
  f.o->setActive(true);
  f.w.stepFrame();
  EXPECT_FALSE(f.t->Transition);
  EXPECT_EQ(f.t->Transparent, 0.0f);
  f.o->setActive(false);
  f.o->setActive(true);
  auto a = f.run(60);
  const float peak = *std::max_element(a.begin(), a.end());
  EXPECT_LT(peak, 1.0f);
  EXPECT_GE(peak, 0.85f);
  // Climbing from 0 by 0.05 a step, index 16 is about 0.85 and index 18 about 0.95, so the turn
  // has to come before the twentieth step, which would reach 1.
  const auto top = std::max_element(a.begin(), a.end()) - a.begin();
  EXPECT_GE(top, 15);
  EXPECT_LE(top, 18);
  EXPECT_EQ(a.back(), 0.0f);
  EXPECT_EQ(f.o->get<Sprite>()->color, (Color{0.2f, 0.6f, 1, 0}));
}

TEST(SpriteFadeIn, WithOneTimeItReachesFullAndStays) {
  SpriteFade f(true);
  f.o->setActive(true);  // its first show: created, shown, started
  auto a = f.run(40);
  // Index 19 is the twentieth step: 20 x 0.05 = 1.
  EXPECT_EQ(a[19], 1.0f);
  EXPECT_LT(a[18], 1.0f);
  EXPECT_EQ(a.back(), 1.0f);
  EXPECT_EQ(f.o->get<Sprite>()->color, (Color{0.2f, 0.6f, 1, 1}));
}

TEST(Spinner, WaitsOneHundredFiftyStepsThenTurnsEveryStep) {
  World w;
  GameObject* o = nullptr;
  // Seeded before the build, because the turning direction is drawn when the component is created.
  w.services().random.setSeed(3);
  buildScene(w, [&](World& world) {
    GameObject& parent = world.create("Go");
    o = &buildSpinner(world, parent, {0, 0}, 100, Color{1, 1, 1, 0.3f}, 2.0f);
  });
  const float speed = o->get<roundGo>()->turnSpeed;
  EXPECT_EQ(std::fabs(speed), 2.0f);
  steps(w, 150);
  EXPECT_EQ(o->localRotation(), 0.0f);
  // Step 151 makes the first turn. After 150 + 1 + 9 = 160 steps there have been ten, so the
  // rotation is 20 one way or the other.
  steps(w, 1);
  EXPECT_FLOAT_EQ(o->localRotation(), speed);
  steps(w, 9);
  EXPECT_FLOAT_EQ(o->localRotation(), speed * 10);
  EXPECT_EQ(o->get<roundGo>()->time, 160);
}

TEST(Spinner, FourDrawsInTenReverseIt) {
  int reversed = 0, total = 0;
  for (std::uint64_t seed = 1; seed <= 1000; ++seed) {
    World w;
    w.services().random.setSeed(seed);
    auto& go = w.create("Rayons").add<roundGo>();
    // sens takes ten values, -5 to 4, and the four from 1 to 4 give a negative speed.
    EXPECT_GE(go.sens, -5);
    EXPECT_LE(go.sens, 4);
    EXPECT_EQ(go.turnSpeed < 0.0f, go.sens >= 1);
    reversed += go.turnSpeed < 0.0f;
    ++total;
  }
  // About 400 of 1000 are expected, with a standard deviation near 15.5, so the bounds sit almost
  // four deviations away. The fixed seeds make the count repeatable.
  EXPECT_GT(reversed, 340);
  EXPECT_LT(reversed, 460);
}

TEST(PulsingButton, BreathesBetweenAboutZeroPointNineAndOnePointOneInStepsOfAHundredFiftieth) {
  for (bool flattened : {false, true}) {
    World w;
    GameObject* b = nullptr;
    buildScene(w, [&](World& world) {
      b = &world.create("Go");
      makePulsing(*b, flattened);
    });
    auto& m = *b->get<makeview>();
    EXPECT_FLOAT_EQ(m.Maxtaille, 1.1f);
    EXPECT_FLOAT_EQ(m.Mintaille, 1.0f / 1.1f);
    // lo and hi start outside the range so that the first step replaces both.
    float lo = 10, hi = 0, prev = m.taille;
    for (int i = 0; i < 600; ++i) {
      w.stepFrame();
      lo = std::min(lo, m.taille);
      hi = std::max(hi, m.taille);
      EXPECT_NEAR(std::fabs(m.taille - prev), 1.0f / 150.0f, 1e-5f);
      prev = m.taille;
      // The scale applied is the one before this step's change.
      const Vec3 s = b->localScale();
      EXPECT_EQ(s.x, s.z);
      EXPECT_FLOAT_EQ(s.y, flattened ? s.x * 0.5f + 0.1f : s.x);
    }
    // The direction turns only once a limit has been passed, so each extreme overshoots by at most
    // one step of 1/150.
    EXPECT_NEAR(lo, 1.0f / 1.1f, 1.0f / 150.0f + 1e-4f);
    EXPECT_LT(lo, 1.0f / 1.1f);
    EXPECT_NEAR(hi, 1.1f, 1.0f / 150.0f + 1e-4f);
    EXPECT_GT(hi, 1.1f);
  }
}

}  // namespace
}  // namespace fm
