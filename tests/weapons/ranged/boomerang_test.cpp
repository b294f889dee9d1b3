// The boomerang on two real fighters: held, thrown with spin, pulled
// home, caught again; the speed limit, the hits that make it
// intangible, and the homeward kicks of one that stays far away.
#include "weapons/ranged/boomerang.h"

#include <gtest/gtest.h>

#include <string>

#include "combat/collision_weapon.h"
#include "weapons/ranged/boomerang_rig.h"
#include "weapons/ranged/duel_fixture.h"

namespace fm {
namespace {

// Drives a real boomerang frame by frame through the blue player's stick and reads its public
// fields, layers and velocity back. SetUp builds the duel and picks the weapon, throwAlong charges
// and releases a throw, and then a test either lets the flight run or feeds a hand-made contact
// straight to onContactBegin. Sounds and log lines pile up in the world's services, so tests
// compare counts taken before and after. The last test builds its own duel, where the computer
// does the throwing.
class BoomerangTest : public testing::DuelFixture {
 protected:
  Boomerang* boom = nullptr;
  GameObject* o = nullptr;

  void SetUp() override {
    w.physics().setGravity({0, -9.81f});
    buildDuel(14.0f);
    // Blue gets weapon 8 and red weapon 1. The chooser and one frame must run before the lookup
    // below, which relies on the chosen weapon being in the world.
    choose(8, 1);
    o = w.find("Boot1");
    boom = o->get<Boomerang>();
    ASSERT_NE(boom, nullptr);
  }
  void throwAlong(Vec2 aim) {
    while (boom->timeFirsAtt <= 101) w.stepFrame();
    // The stick vector is a quarter of the aim, so {1, 0} is held as {0.25, 0}. Two steps of
    // holding arm the power, and letting go is what throws.
    stick(false, aim * 0.25f);
    steps(2);
    ASSERT_TRUE(boom->PowerhitReady);
    stick(false, std::nullopt);
    w.stepFrame();
  }
  // A contact with a body part of the given layer (or a weapon).
  Contact touch(GameObject& other, Vec2 at) {
    // Built by hand so that a test decides exactly when and where a hit happens, without steering
    // two bodies into each other.
    Contact c;
    c.collider = o->get<Collider>();
    c.otherObject = &other;
    c.other = other.get<Collider>();
    c.points = {at};
    return c;
  }
  // Counts over the whole log, so a caller must subtract an earlier count to get the kicks of one
  // period.
  int kicks() {
    int n = 0;
    for (const std::string& line : w.services().log.lines()) n += line == "BOOMERANG RETOURNE";
    return n;
  }
};

TEST_F(BoomerangTest, BothArmsAreChosenTogetherAndItStartsInTheHand) {
  EXPECT_NE(w.find("Boot11"), nullptr);
  EXPECT_EQ(boom->AutreBoomerang.get(), w.find("Boot11"));
  EXPECT_TRUE(boom->held());
  EXPECT_EQ(boom->InitialLayer, 9);
  EXPECT_FLOAT_EQ(boom->BoomStat->DAMAGE, Boomerang::kHeldDamage);
  // The search includes hidden objects, so a null result means red's unused boomerangs are gone
  // from the world and not merely switched off.
  EXPECT_EQ(w.findIncludingHidden("Boot2"), nullptr) << "red holds the sword";
  EXPECT_EQ(w.findIncludingHidden("Boot22"), nullptr);
}

TEST_F(BoomerangTest, ThrownWithSpinPulledHomeAndCaughtAgain) {
  const int sounds = played(Clip::Shot);
  throwAlong({1, 0});
  EXPECT_FALSE(boom->held());
  EXPECT_EQ(played(Clip::Shot), sounds + 1);
  EXPECT_FLOAT_EQ(boom->BoomStat->chocpowerWeapon, Boomerang::kThrownChoc);
  EXPECT_FLOAT_EQ(boom->BoomStat->DAMAGE, Boomerang::kThrownDamage);
  w.stepFrame();
  Rigidbody* rb = boom->rb.get();
  EXPECT_GT(rb->velocity().x, 10.0f);
  EXPECT_GT(std::abs(rb->angularVelocity()), 100.0f) << "spinning";
  float farthest = 0.0f;
  int flight = 0;
  // The cap of 400 steps keeps a boomerang that never returns from hanging the test; the assertion
  // after the loop tells the two exits apart.
  while (!boom->held() && flight < 400) {
    w.stepFrame();
    ++flight;
    farthest = std::max(farthest, boom->Distance);
  }
  ASSERT_TRUE(boom->held()) << "never came back";
  EXPECT_GT(flight, Boomerang::kCatchAfter);
  EXPECT_GT(farthest, 3.0f);
  EXPECT_EQ(boom->timeToRetakeBoomerang, 0);
  EXPECT_FLOAT_EQ(boom->BoomStat->chocpowerWeapon, Boomerang::kHeldChoc);
  EXPECT_FLOAT_EQ(boom->BoomStat->DAMAGE, Boomerang::kHeldDamage);
  // Being caught comes before being in place, so the boomerang gets 30 more steps to close the
  // remaining gap to the hand.
  steps(30);
  EXPECT_LT(boom->Distance, 0.2f) << "back in the hand";
}

TEST_F(BoomerangTest, NeverFasterThanFifty) {
  throwAlong({1, 0});
  boom->rb->setVelocity({80, 0});
  w.stepFrame();
  EXPECT_LE(boom->rb->velocity().length(), 50.0f + 1e-3f);
}

TEST_F(BoomerangTest, AHitFighterMakesItIntangibleForEighteenStepsAndKicksItHome) {
  throwAlong({1, 0});
  GameObject* spark = boom->explosion.get();
  boom->onContactBegin(touch(*red.head.get(), {3, 2}));
  EXPECT_EQ(o->layer(), 20);
  EXPECT_EQ(w.find("Boot11")->layer(), 20);
  EXPECT_EQ(boom->TimeRepear, Boomerang::kIntangibleSteps);
  EXPECT_EQ(boom->timeRecoverBoomerang, Boomerang::kKickAfterFighter);
  EXPECT_TRUE(spark->activeSelf());
  EXPECT_NEAR(spark->position().x, 3.0f, 1e-4f);
  // Checking the layer on two neighbouring steps, kIntangibleSteps - 3 and the one after, pins the
  // return to a single frame.
  steps(Boomerang::kIntangibleSteps - 3);
  EXPECT_EQ(o->layer(), 20);
  w.stepFrame();
  EXPECT_EQ(o->layer(), 9) << "back on its own layer 18 steps later";
  EXPECT_EQ(w.find("Boot11")->layer(), 9);
}

TEST_F(BoomerangTest, HeldItIgnoresContacts) {
  boom->onContactBegin(touch(*red.head.get(), {3, 2}));
  EXPECT_EQ(o->layer(), 9);
  EXPECT_EQ(boom->TimeRepear, 0);
}

TEST_F(BoomerangTest, AWeaponHitKicksItHomeSooner) {
  throwAlong({1, 0});
  GameObject* sword = w.find("Sword2");
  boom->onContactBegin(touch(*sword, sword->position().xy()));
  EXPECT_EQ(o->layer(), 20);
  EXPECT_EQ(boom->timeRecoverBoomerang, Boomerang::kKickAfterWeapon);
}

TEST_F(BoomerangTest, OneThatStaysFarIsNeverCaughtAndIsKickedHomeEvery38Steps) {
  throwAlong({1, 0});
  // Held far away from the hand.
  Rigidbody* rb = boom->rb.get();
  // Frozen, it cannot be pulled back, so the distance of about 9.8 units (9 across, 4 up) lasts
  // for the whole test.
  rb->setConstraints(constraint::kFreezeAll);
  o->setPosition(blue.steering->position().xy() + Vec2{9, 4});
  // Starting from a full interval makes the count exact: 38 * 3 + 1 = 115 steps hold three kicks,
  // and a fourth would need 152.
  boom->timeRecoverBoomerang = Boomerang::kKickAgain;
  const int before = kicks();
  steps(38 * 3 + 1);
  EXPECT_EQ(kicks() - before, 3);
  EXPECT_FALSE(boom->held());
}

TEST(BoomerangComputer, ThrowsInAOnePlayerMatch) {
  testing::Duel d;
  d.buildDuel(10.0f, true);
  d.choose(1, 8);
  Boomerang* b = d.w.find("Boot2")->get<Boomerang>();
  ASSERT_TRUE(b->computerAims());
  bool thrown = false;
  for (int i = 0; i < 3000 && !thrown; ++i) {
    d.w.stepFrame();
    thrown = !b->held();
  }
  EXPECT_TRUE(thrown);
}

}  // namespace
}  // namespace fm
