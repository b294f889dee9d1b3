// The javelin on two real fighters: the throw along the last aim, the
// javelin taken back when thrown again in flight, its life, and the
// other arm freed while the javelin is held.
#include "weapons/melee/lancier.h"

#include "fighter/destroy_in_time.h"
#include "melee_fixture.h"
#include "platform/render.h"
#include "weapons/melee/lancier_rig.h"

namespace fm {
namespace {

using testing_melee::MeleeDuel;

class LancierTest : public MeleeDuel {
 protected:
  Lancier& javelin(bool isRed) {
    GameObject* o = w.find(isRed ? "Spear2" : "Spear1");
    EXPECT_NE(o, nullptr);
    return *o->get<Lancier>();
  }
};

TEST_F(LancierTest, BothObjectsShowAndTheOtherArmSwingsFree) {
  HingeJoint* elbow = blue.freeForearm->get<HingeJoint>();
  ASSERT_TRUE(elbow->useLimits());
  choose(24, 1);
  ASSERT_NE(w.find("Spear11"), nullptr);
  Lancier& j = javelin(false);
  EXPECT_EQ(j.Bras->object().name(), "bras");
  EXPECT_EQ(j.AutreBras.get(), blue.freeForearm->get<Rigidbody>());
  EXPECT_FALSE(elbow->useLimits());
  EXPECT_EQ(j.symboleUlt->color, kBlueReadyColor);
  // The thrown javelin waits at the scene root, hidden.
  ASSERT_TRUE(j.Montagne);
  EXPECT_EQ(j.Montagne->parent(), nullptr);
  EXPECT_FALSE(j.Montagne->activeSelf());
  j.object().setActive(false);
  EXPECT_TRUE(elbow->useLimits()) << "put away, the other arm gets its limits back";
}

struct ThrowCase {
  bool red;
  int side;
  Vec2 aim;
};

class LancierThrow : public LancierTest, public ::testing::WithParamInterface<ThrowCase> {};

TEST_P(LancierThrow, ThrowsTheJavelinAlongTheLastAim) {
  const ThrowCase& c = GetParam();
  choose(24, 24);
  Lancier& j = javelin(c.red);
  warmUp(j);
  fire(j, c.side, c.aim);
  EXPECT_EQ(j.Cooldown, Lancier::kCooldown);
  EXPECT_EQ(j.symboleUlt->color, Color(0, 0, 0, 1));
  EXPECT_EQ(played(Clip::Shot), 1);
  GameObject* thrown = j.Montagne.get();
  ASSERT_TRUE(thrown->activeSelf());
  w.stepFrame();
  Vec2 v = thrown->get<Rigidbody>()->velocity();
  const float expected = Lancier::kThrowImpulse / lancier_rig::kThrownMass;
  EXPECT_NEAR(v.dot(c.aim), expected, 1.0f);
  // It turns its head into its flight.
  w.stepFrame();
  EXPECT_GT(thrown->up().dot(thrown->get<Rigidbody>()->velocity().normalized()), 0.95f);
  // Its life ends on time.
  for (int i = 0; i < lancier_rig::kFlightSteps + 2 && thrown->activeSelf(); ++i) w.stepFrame();
  EXPECT_FALSE(thrown->activeSelf());
  while (j.Cooldown > 0) w.stepFrame();
  EXPECT_EQ(j.symboleUlt->color, c.red ? kRedReadyColor : kBlueReadyColor);
}

INSTANTIATE_TEST_SUITE_P(Sides, LancierThrow,
                         ::testing::Values(ThrowCase{false, 0, {1, 0}}, ThrowCase{true, 1, {-1, 0}},
                                           ThrowCase{false, 0, {0, 1}}));

TEST_F(LancierTest, AJavelinStillInFlightIsTakenBackAndThrownAnew) {
  choose(24, 1);
  Lancier& j = javelin(false);
  warmUp(j);
  fire(j, 0, {1, 0});
  GameObject* thrown = j.Montagne.get();
  steps(20);
  ASSERT_TRUE(thrown->activeSelf());
  ASSERT_GT(distance(thrown->position().xy(), j.object().position().xy()), 3.0f);
  j.Cooldown = 0;
  fire(j, 0, {0, 1});
  // Back at the weapon, one step into its new flight.
  EXPECT_LT(distance(thrown->position().xy(), j.object().position().xy()), 0.7f);
  w.stepFrame();
  Vec2 v = thrown->get<Rigidbody>()->velocity();
  EXPECT_GT(v.y, 20.0f);
  EXPECT_LT(std::abs(v.x), 1.0f);
  EXPECT_EQ(thrown->get<DestroyInTime>()->time, 2) << "a fresh life: the firing step and one more";
}

TEST_F(LancierTest, TheThrownJavelinHurtsTheRedFighter) {
  choose(24, 31);  // red fights bare, so nothing stands in the way
  Lancier& j = javelin(false);
  warmUp(j);
  fire(j, 0, {1, 0});
  for (int i = 0; i < 60 && redBar->Hp == 1.0f; ++i) w.stepFrame();
  EXPECT_LT(redBar->Hp, 1.0f);
  EXPECT_FLOAT_EQ(blueBar->Hp, 1.0f);
}

}  // namespace
}  // namespace fm
