// Moving and spawned scenery on tiny scenes.
#include "arena/scenery.h"

#include <gtest/gtest.h>

#include "platform/physics.h"
#include "platform/services.h"

namespace fm {
namespace {

// Puts shuttles, settling pads, station lights, waves and parallax layers into a small world,
// advances it and checks where they end up and what they show. The fixture gives each test a fresh
// World and switches gravity off, so movement comes from the component under test. A test creates
// its objects, sets the public fields, steps the world and then reads back positions, colours and
// counters. Expected distances are speed × number of steps × 0.02, the length of one step.
class SceneryTest : public ::testing::Test {
 protected:
  World w;
  void SetUp() override { w.physics().setGravity({0, 0}); }
  void steps(int n) {
    for (int i = 0; i < n; ++i) w.stepFrame();
  }
};

TEST_F(SceneryTest, AShuttleMovesItsFirstLegAfterTheStartingPause) {
  GameObject& o = w.create("Navette");
  o.setActive(false);  // configured before it is first shown, as in a scene
  auto& m = o.add<MovibleObject>();
  m.Moove1 = {2, 0};
  m.time1Max = 50;
  m.Moove2 = {-2, 0};
  m.time2Max = 50;
  m.timePauseMax = 20;
  o.setActive(true);
  w.stepFrame();  // shown: starts in the pause
  EXPECT_EQ(m.state, 3);
  int paused = 1;
  // The opening step already counts as 1 and the step that leaves state 3 is counted too, so 20
  // means that the twentieth step ends the pause, still without moving the object. The cap of 100
  // keeps a shuttle stuck in its pause from hanging the test.
  while (m.state == 3 && paused < 100) {
    steps(1);
    ++paused;
  }
  EXPECT_EQ(paused, 20);
  EXPECT_FLOAT_EQ(o.position().x, 0.0f) << "still while pausing";
  steps(50);
  EXPECT_EQ(m.state, 2);
  // Fifty steps of 0.02 at speed 2 carry it 2 units out. The second leg has the opposite speed and
  // the same length, so it is back at 0 when the next pause begins.
  EXPECT_NEAR(o.position().x, 2.0f * 50 * 0.02f, 1e-4f);
  steps(50);
  EXPECT_EQ(m.state, 3);
  EXPECT_NEAR(o.position().x, 0.0f, 1e-4f);
}

TEST_F(SceneryTest, AShuttleTurnedOnItsSideMovesAlongItsOwnAxes) {
  GameObject& o = w.create("Ascenseur");
  // A quarter turn points the object's own x axis along world y, so Moove1 = {1, 0} lifts it by 10
  // × 0.02 = 0.2 and leaves world x alone.
  o.setRotation(90.0f);
  auto& m = o.add<MovibleObject>();
  m.Moove1 = {1, 0};
  m.time1Max = 10;
  m.timePauseMax = 1;
  w.stepFrame();
  while (m.state == 3) steps(1);
  steps(10);
  EXPECT_NEAR(o.position().x, 0.0f, 1e-4f);
  EXPECT_NEAR(o.position().y, 10 * 0.02f, 1e-4f);
}

TEST_F(SceneryTest, APadSpawnedInTheGroundRisesOnTopAndOneClearOfItNeverMoves) {
  GameObject& floor = w.create("Sol");
  floor.setTag("sol");
  floor.setPosition(Vec2{0, -1});
  floor.add<BoxCollider>().setSize({20, 2});  // top at y = 0

  auto pad = [&](Vec2 at) -> GameObject& {
    GameObject& p = w.create("Propulseur");
    p.setPosition(at);
    // Held in place: only its own settling moves it.
    auto& body = p.add<Rigidbody>();
    body.setGravityScale(0.0f);
    body.setConstraints(constraint::kFreezeAll);
    p.add<BoxCollider>().setSize({1, 0.5f});
    // A trigger reports overlap without being pushed out of the floor, so the solver does not take
    // part in the rise.
    p.get<BoxCollider>()->setTrigger(true);
    p.add<PropulseurPosition>();
    return p;
  };
  GameObject& buried = pad({-3, -2});
  GameObject& clear = pad({3, 2});
  steps(200);
  // The pad is 0.5 high, so its lower edge leaves the ground at y = 0.25. Rising from -2 by 0.5 a
  // step goes through -1.5, -1, -0.5 and 0 and ends at 0.5, the upper bound below.
  EXPECT_GE(buried.position().y, -0.25f) << "risen until its trigger left the ground";
  EXPECT_LE(buried.position().y, 0.5f) << "it stops as soon as it is clear";
  EXPECT_FLOAT_EQ(clear.position().y, 2.0f);
}

TEST_F(SceneryTest, APadStopsRisingAfterItsFirstTwoHundredSteps) {
  GameObject& floor = w.create("Sol");
  floor.setTag("sol");
  floor.setPosition(Vec2{0, -100});
  floor.add<BoxCollider>().setSize({20, 200});  // far too deep to rise out of
  GameObject& p = w.create("Propulseur");
  p.setPosition(Vec2{0, -150});
  auto& body = p.add<Rigidbody>();
  body.setGravityScale(0.0f);
  body.setConstraints(constraint::kFreezeAll);
  p.add<BoxCollider>().setTrigger(true);
  auto& settle = p.add<PropulseurPosition>();
  steps(260);
  const float y = p.position().y;
  // Two hundred steps of 0.5 add 100, which leads from -150 to about -50, still far below the
  // floor's top at 0. Both bounds leave 10 units of slack.
  EXPECT_GT(y, -150.0f + 90.0f) << "rose 0.5 a step while it could";
  EXPECT_LT(y, -40.0f);
  EXPECT_EQ(settle.time, -4);
  steps(20);
  EXPECT_FLOAT_EQ(p.position().y, y);
}

TEST_F(SceneryTest, TheStationLightTurnsRedWhenItsTrainIsWithinEightyOfTheStation) {
  GameObject& train1 = w.create("Train 1");
  GameObject& train2 = w.create("Train 2");
  GameObject& up = w.create("Alarme haut");
  up.add<Sprite>();
  GameObject& down = w.create("Alarme bas");
  down.add<Sprite>();
  auto& g = w.create("Gare").add<GareManager>();
  g.Train1 = ObjectRef(train1);
  g.Train2 = ObjectRef(train2);
  g.AlarmeHaut = ObjectRef(up);
  g.AlarmeBas = ObjectRef(down);
  struct Case {
    float x;
    bool red;
  };
  for (Case c : {Case{-80.0f, true}, Case{-80.1f, false}, Case{0, true}, Case{95, false}}) {
    train1.setPosition(Vec2{c.x, 5});
    // The second train mirrors the first, so both are equally far from the station and one
    // expected colour serves both lights. The cases at -80 and -80.1 pin the limit: exactly 80
    // still counts as near.
    train2.setPosition(Vec2{-c.x, -5});
    w.stepFrame();
    const Color want = c.red ? Color(1, 0, 0, 0.3f) : Color(0, 0.2f, 0, 0.3f);
    EXPECT_EQ(up.get<Sprite>()->color, want) << c.x;
    EXPECT_EQ(down.get<Sprite>()->color, want) << -c.x;
  }
}

TEST_F(SceneryTest, AWaveBreathesBetweenItsBoundsAndFlattensItsDepth) {
  GameObject& o = w.create("Vague");
  o.setLocalScale({0.04f, 2, 1});
  auto& wave = o.add<waveModulation>();
  w.stepFrame();
  // The extremes start outside the expected band, so the first sample replaces both.
  float lo = 1, hi = 0;
  for (int i = 0; i < 20000; ++i) {
    w.fixedStep();
    lo = std::min(lo, wave.Mod);
    hi = std::max(hi, wave.Mod);
  }
  EXPECT_GT(lo, 0.0195f);
  EXPECT_LT(hi, 0.0605f);
  EXPECT_FLOAT_EQ(o.localScale().x, wave.Mod);
  EXPECT_FLOAT_EQ(o.localScale().y, 2.0f);
  EXPECT_FLOAT_EQ(o.localScale().z, 0.0f);
}

TEST_F(SceneryTest, AParallaxLayerFollowsTheCameraByItsFactorAndTakesTheSkyColour) {
  GameObject& cam = w.create("Main Camera");
  GameObject& sky = w.create("Ciel");
  auto& gradient = sky.add<LineRenderer>();
  gradient.startColor = {0.2f, 0.3f, 0.9f, 1};
  GameObject& layer = w.create("Lointain");
  layer.add<Sprite>();
  auto& p = layer.add<Parralax>();
  p.Background = Ref<LineRenderer>(&gradient);
  p.AdaptColor = true;
  p.Speed = 25.0f;
  steps(5);
  EXPECT_EQ(layer.get<Sprite>()->color, gradient.startColor);
  cam.setPosition(Vec2{2, 1});
  steps(1);
  // Speed × step length is 25 × 0.02 = 0.5, so the layer covers half of the camera's move: 1 unit
  // for 2 in x and 0.5 for 1 in y.
  EXPECT_NEAR(layer.position().x, 2 * 25 * 0.02f, 1e-4f);
  EXPECT_NEAR(layer.position().y, 1 * 25 * 0.02f, 1e-4f);
  steps(3);
  EXPECT_NEAR(layer.position().x, 1.0f, 1e-4f) << "a still camera leaves it still";
}

}  // namespace
}  // namespace fm
