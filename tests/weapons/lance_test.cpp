// The spear on two real fighters: the flurry of thrusts through the hand,
// its strokes, sound, angle lock and cue, on both copies and both aim
// sources.
#include "weapons/melee/lance.h"

#include "melee_fixture.h"
#include "platform/render.h"
#include "weapons/melee/lance_rig.h"

namespace fm {
namespace {

using testing_melee::MeleeDuel;

class LanceTest : public MeleeDuel {
 protected:
  Lance& spear(bool isRed) {
    GameObject* o = w.find(isRed ? "Lance2" : "Lance1");
    EXPECT_NE(o, nullptr);
    return *o->get<Lance>();
  }
};

TEST_F(LanceTest, FlurryStrokesSlideTheGripAndPlayOncePerForwardStroke) {
  choose(20, 20);
  Lance& s = spear(false);
  warmUp(s);
  EXPECT_EQ(s.ImageIsReady->color, kBlueReadyColor);
  EXPECT_EQ(spear(true).ImageIsReady->color, kRedReadyColor);
  fire(s, 0, {1, 0});
  EXPECT_EQ(s.Cooldown, Lance::kCooldown);
  EXPECT_EQ(s.yoyoPower, SlingWeapon::kPowerCount);
  EXPECT_EQ(s.rb->constraints(), constraint::kFreezeRotation);
  EXPECT_EQ(s.ImageIsReady->color, Color(1, 1, 1, 1));
  EXPECT_EQ(s.Power, Vec2(1, 0));
  // The firing step made the first forward stroke (from −0.1).
  EXPECT_EQ(played(Clip::Shot), 1);
  EXPECT_NEAR(s.JointManche->anchor().y, 0.2f, 1e-5f);
  // Forward to 0.8 in three steps, then back to −0.2 in five.
  steps(2);
  EXPECT_NEAR(s.JointManche->anchor().y, 0.8f, 1e-5f);
  EXPECT_TRUE(s.AvantArriere);
  steps(5);
  EXPECT_NEAR(s.JointManche->anchor().y, -0.2f, 1e-5f);
  EXPECT_FALSE(s.AvantArriere);
  EXPECT_EQ(s.JointManche->anchor().x, 0.0f);
  EXPECT_EQ(played(Clip::Shot), 1);
  steps(1);
  EXPECT_EQ(played(Clip::Shot), 2) << "each forward stroke sounds once";
  // 70 steps of strokes in all (firing step included), each forward
  // stroke with its one sound; then the grip goes back to −0.1 and the
  // spear turns freely again.
  int forwardStrokes = 2;
  bool back = s.AvantArriere;
  while (s.Cooldown > Lance::kFlurryUntil + 1) {
    w.stepFrame();
    if (back && !s.AvantArriere) ++forwardStrokes;
    back = s.AvantArriere;
  }
  EXPECT_EQ(s.rb->constraints(), constraint::kFreezeRotation);
  const int strokes = played(Clip::Shot);
  w.stepFrame();
  EXPECT_EQ(s.Cooldown, Lance::kFlurryUntil);
  EXPECT_EQ(s.JointManche->anchor(), Vec2(0.0f, Lance::kBackEnd));
  EXPECT_EQ(s.rb->constraints(), constraint::kNone);
  steps(20);
  EXPECT_EQ(played(Clip::Shot), strokes);
  EXPECT_EQ(s.JointManche->anchor(), Vec2(0.0f, Lance::kBackEnd));
  EXPECT_EQ(strokes, forwardStrokes);
  EXPECT_GE(strokes, 8);
  while (s.Cooldown > 0) w.stepFrame();
  EXPECT_EQ(s.ImageIsReady->color, kBlueReadyColor);
}

TEST_F(LanceTest, TheHeadThrustsOutAlongTheLastAim) {
  choose(20, 1);
  Lance& s = spear(false);
  warmUp(s);
  GameObject& o = s.object();
  auto reach = [&] { return o.toWorld({0, lance_rig::kHeadTip}).x - blue.steering->position().x; };
  fire(s, 0, {1, 0});
  float least = reach(), most = reach();
  for (int i = 0; i < 60; ++i) {
    w.stepFrame();
    least = std::min(least, reach());
    most = std::max(most, reach());
  }
  EXPECT_GT(reach(), 0.0f) << "the head points at the red side";
  EXPECT_GT(most - least, 0.4f) << "the head goes forward and back";
}

TEST_F(LanceTest, TheStickCannotChangeTheThrustDirectionForFiftySteps) {
  choose(1, 20);
  Lance& s = spear(true);
  warmUp(s);
  fire(s, 1, {-1, 0});
  stick(1, Vec2{0, 1});
  steps(48);
  EXPECT_EQ(s.Power, Vec2(-1, 0));
  EXPECT_EQ(s.direction, Vec2(0, 1));
  EXPECT_FALSE(s.PowerhitReady) << "the readiness rule is skipped while the aim is held";
  steps(3);
  EXPECT_EQ(s.Power, Vec2(0, 1));
}

TEST_F(LanceTest, TheComputerFiresTheRedSpear) {
  computerPlaysRed();
  choose(1, 20);
  Lance& s = spear(true);
  computerFires(s);
  EXPECT_EQ(s.Cooldown, Lance::kCooldown);
  EXPECT_EQ(s.Power, Vec2(-1, 0));
}

}  // namespace
}  // namespace fm
