// The boxing gloves on two real fighters: the rocket punch's timeline,
// the fists flying off while neither glove can hit, the cooldown that
// never goes below 0, the other hand steered only after foot contact,
// and the gloves coming back whole when put away mid-punch.
#include "weapons/melee/gauntlet.h"

#include <cmath>

#include "weapons/melee/duel_fixture.h"

namespace fm {
namespace {

class GauntletTest : public testing_duel::DuelFixture {
 protected:
  Gauntlet* gloves = nullptr;
  GameObject* other = nullptr;

  void begin(int redWeapon = 1, bool onePlayer = false) {
    start(9, redWeapon, onePlayer);
    GameObject* g = w.find("Punch1");
    ASSERT_NE(g, nullptr);
    ASSERT_NE(w.find("Punch11"), nullptr);
    gloves = g->get<Gauntlet>();
    other = gloves->AutreGloves.get();
    ASSERT_EQ(other, w.find("Punch11"));
  }
  bool glovesWhole() {
    for (GameObject* glove : {&gloves->object(), other}) {
      for (Sprite* s : glove->getAll<Sprite>())
        if (!s->enabled()) return false;
      if (!glove->get<Collider>()->enabled()) return false;
    }
    return true;
  }
};

TEST_F(GauntletTest, TheRocketPunchDrivesBothGlovesThenLaunchesBothFists) {
  begin();
  EXPECT_EQ(gloves->KnockBack->magnitude(), Gauntlet::kKnockBackStrength);
  EXPECT_EQ(gloves->KnockBackTaille->radius(), Gauntlet::kKnockBackRadius);
  EXPECT_TRUE(gloves->BoomGrab->enabled());
  steps(100);
  fire(*gloves, {1, 0});
  EXPECT_EQ(gloves->UltTime, 149);  // 150 on firing, counted down in the same step
  EXPECT_EQ(gloves->Cooldown, Gauntlet::kCooldown);
  EXPECT_EQ(gloves->imageGant->color, Color(0, 0, 0, 1));
  EXPECT_EQ(gloves->autreImageGant->color, Color(0, 0, 0, 1));
  EXPECT_TRUE(gloves->Propulse1->activeSelf());
  EXPECT_TRUE(gloves->Propulse2->activeSelf());
  const float startX = gloves->object().position().x;
  while (gloves->UltTime > Gauntlet::kRocketUntil) w.stepFrame();
  EXPECT_GT(gloves->object().position().x, startX + 1.5f);
  EXPECT_TRUE(glovesWhole());
  while (gloves->UltTime > Gauntlet::kLaunchAt) w.stepFrame();
  // Launched: the gloves vanish, both fists fly along the punch.
  EXPECT_FALSE(glovesWhole());
  EXPECT_FALSE(gloves->Propulse1->activeSelf());
  for (const ObjectRef& fist : {gloves->PunchJet1, gloves->PunchJet2}) {
    ASSERT_TRUE(fist->activeSelf());
    EXPECT_GT(fist->get<Rigidbody>()->velocity().x, 15.0f);
    EXPECT_NEAR(std::remainder(fist->rotation() - 90.0f, 360.0f), 0.0f, 1e-3f);
  }
  while (gloves->UltTime > Gauntlet::kBackAt + 1) {
    w.stepFrame();
    ASSERT_FALSE(glovesWhole()) << gloves->UltTime;
  }
  w.stepFrame();
  EXPECT_TRUE(glovesWhole());
  // The fists hide themselves after their flight.
  steps(60);
  EXPECT_FALSE(gloves->PunchJet1->activeSelf());
  EXPECT_FALSE(gloves->PunchJet2->activeSelf());
}

TEST_F(GauntletTest, CooldownRunsDownToOneToArmAndNeverBelowZero) {
  begin();
  steps(100);
  fire(*gloves, {0, 1});
  stick(Vec2{1, 0});
  int armedAt = -1;
  for (int i = 1; i <= 300; ++i) {
    w.stepFrame();
    ASSERT_GE(gloves->Cooldown, 0);
    if (gloves->Cooldown > 1) {
      ASSERT_FALSE(gloves->PowerhitReady) << gloves->Cooldown;
      ASSERT_EQ(gloves->imageGant->color, Color(0, 0, 0, 1));
    } else if (armedAt < 0) {
      armedAt = i;
      EXPECT_EQ(gloves->imageGant->color, Color(1, 1, 1, 1));
    }
  }
  // Black for 238 steps after the firing step, then white and armable.
  EXPECT_EQ(armedAt, 238);
  EXPECT_TRUE(gloves->PowerhitReady);
  EXPECT_EQ(gloves->Cooldown, 0);
}

TEST_F(GauntletTest, TheOtherHandFollowsTheAimOnlyAfterFootContact) {
  begin();
  PlayerDirection* pd = gloves->Directionplayer.get();
  ASSERT_EQ(pd, steering(false));
  Rigidbody* hand = blue.freeHand->get<Rigidbody>();
  // Held still by hand so ColTime stays where the test puts it.
  pd->setEnabled(false);
  w.physics().setGravity({0, 0});
  float moved[2] = {};
  for (int k = 0; k < 2; ++k) {
    const int colTime = k == 0 ? 0 : 20;
    pd->ColTime = colTime;
    gloves->direction = {1, 0};
    stick(Vec2{1, 0});
    w.stepFrame();  // aim of the previous step pushes in the next one
    const Vec2 before = hand->position();
    w.stepFrame();
    moved[k] = hand->position().x - before.x;
    stick(std::nullopt);
    steps(30);
  }
  // One step of speedMain / 1.7 is about 0.1 units; the hand pulls its
  // arm along, so it gets a good part of that, and nothing without contact.
  EXPECT_GT(moved[1], 0.03f);
  EXPECT_LT(std::fabs(moved[0]), moved[1] * 0.3f);
}

TEST_F(GauntletTest, PutAwayMidPunchTheGlovesComeBackWhole) {
  begin();
  steps(100);
  fire(*gloves, {1, 0});
  while (gloves->UltTime > 100) w.stepFrame();
  ASSERT_FALSE(glovesWhole());
  gloves->object().setActive(false);
  EXPECT_FALSE(gloves->PunchJet1->activeSelf());
  EXPECT_FALSE(gloves->PunchJet2->activeSelf());
  EXPECT_EQ(gloves->UltTime, 0);
  gloves->object().setActive(true);
  EXPECT_TRUE(glovesWhole());
}

TEST_F(GauntletTest, AFistHurtsTheOpponent) {
  begin(1, false);
  steps(100);
  Vec2 aim = (red.body->position().xy() - gloves->object().position().xy()).normalized();
  fire(*gloves, aim);
  steps(90);
  EXPECT_LT(redBar->Hp, 1.0f);
}

TEST_F(GauntletTest, TheComputerRocketPunches) {
  start(1, 9, true);
  auto* redGloves = w.find("Punch2")->get<Gauntlet>();
  ASSERT_TRUE(redGloves->computerAims());
  bool punched = false;
  for (int i = 0; i < 3000 && !punched; ++i) {
    w.stepFrame();
    punched = redGloves->UltTime > 0;
  }
  EXPECT_TRUE(punched);
}

}  // namespace
}  // namespace fm
