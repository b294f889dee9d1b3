// The banana: a fighter that touches it spins, held in place, its
// balance off, for 39 steps; then the banana vanishes and lets go, and
// hiding it early lets go at once.
#include "weapons/ranged/banana.h"

#include <gtest/gtest.h>

#include "fighter/equilibre.h"
#include "weapons/ranged/banana_rig.h"
#include "weapons/ranged/duel_fixture.h"

namespace fm {
namespace {

class BananaTest : public testing::DuelFixture {
 protected:
  GameObject* peel = nullptr;
  banana* b = nullptr;

  void SetUp() override {
    w.physics().setGravity({0, -9.81f});
    buildDuel(14.0f);
    choose(1, 1);
    peel = &buildBanana(w, {0, 0.1f});
    b = peel->get<banana>();
  }
  // Builds the contact as the banana sees it: `collider` is its own, the `other` fields belong to
  // whatever touched it. Tests can so pick the body part without running the physics.
  Contact touchBy(GameObject& part) {
    Contact c;
    c.collider = peel->get<Collider>();
    c.otherObject = &part;
    c.other = part.get<Collider>();
    return c;
  }
};

TEST_F(BananaTest, AFighterWalkingOntoItSpinsFor39StepsThenItVanishes) {
  // Blue walks right onto it.
  stick(false, Vec2{0.25f, 0});
  // Ends on the very step of the catch, which the 39-step count below relies on; 400 steps is the
  // limit if blue never arrives.
  for (int i = 0; i < 400 && !b->Etat; ++i) w.stepFrame();
  stick(false, std::nullopt);
  ASSERT_TRUE(b->Etat) << "never touched";
  Rigidbody* belly = blue.lowerBody->get<Rigidbody>();
  EXPECT_EQ(b->Parentstick.get(), blue.root.get());
  EXPECT_EQ(b->Corps1.get(), belly);
  EXPECT_FALSE(b->Corps2) << "this fighter has one weak point";
  EXPECT_FLOAT_EQ(belly->drag(), banana::kHold);
  EXPECT_FALSE(blue.lowerBody->get<Equilibre>()->enabled());
  // Either direction is accepted, since the test does not fix which way the fighter spins.
  EXPECT_TRUE(b->rotationSide == 500.0f || b->rotationSide == -500.0f);
  EXPECT_EQ(b->timeDisapear, banana::kCaughtSteps);
  const float turnBefore = belly->rotation();
  steps(20);
  EXPECT_GT(std::abs(belly->rotation() - turnBefore), 30.0f) << "sent spinning";
  // 20 + 18 = 38 steps after the touch the banana is still there; the single step below is the
  // 39th and hides it.
  steps(18);
  EXPECT_TRUE(peel->activeSelf());
  w.stepFrame();
  EXPECT_FALSE(peel->activeSelf()) << "39 steps after the touch";
  EXPECT_FLOAT_EQ(belly->drag(), 0.0f);
  EXPECT_TRUE(blue.lowerBody->get<Equilibre>()->enabled());
  EXPECT_FALSE(b->Corps1);
}

TEST_F(BananaTest, HiddenEarlyItLetsTheFighterGoAtOnce) {
  b->onContactBegin(touchBy(*red.head.get()));
  ASSERT_TRUE(b->Etat);
  Rigidbody* belly = red.lowerBody->get<Rigidbody>();
  EXPECT_FLOAT_EQ(belly->drag(), banana::kHold);
  peel->setActive(false);
  // Checked without a step in between: hiding the banana must itself undo the hold, or the fighter
  // would keep the drag with nothing left to count it down.
  EXPECT_FLOAT_EQ(belly->drag(), 0.0f);
  EXPECT_TRUE(red.lowerBody->get<Equilibre>()->enabled());
  EXPECT_FALSE(b->Etat);
  EXPECT_EQ(b->timeDisapear, 0);
}

TEST_F(BananaTest, OnlyFighterBodiesCatchAndOnlyOnce) {
  GameObject* sword = w.find("Sword1");
  b->onContactBegin(touchBy(*sword));
  EXPECT_FALSE(b->Etat) << "a weapon does not slip";
  b->onContactBegin(touchBy(*blue.head.get()));
  ASSERT_TRUE(b->Etat);
  // Five steps are well inside the 39, so the second touch meets a banana that still holds blue.
  steps(5);
  b->onContactBegin(touchBy(*red.head.get()));
  EXPECT_EQ(b->Parentstick.get(), blue.root.get()) << "the first fighter stays caught";
}

TEST_F(BananaTest, WithMoreThanTwoWeakPointsItSpinsTheFirstAndTheLast) {
  GameObject& root = w.create("Figurant");
  Rigidbody* parts[3];
  for (int i = 0; i < 3; ++i) {
    GameObject& p = w.create("Ventre", &root);
    // This layer and the tag below make the parts count as weak points, so this bare figure can
    // stand in for a fighter.
    p.setLayer(11);
    p.setTag("pointfaible");
    p.setPosition(Vec2{20.0f + i, 2});
    parts[i] = &p.add<Rigidbody>();
    p.add<CircleCollider>();
  }
  // Resolves to the second child of the root, the middle part. Touching that one shows that the
  // choice goes by order under the root and not by which part was hit.
  b->onContactBegin(touchBy(*parts[1]->object().parent()->children()[1]));
  EXPECT_EQ(b->Corps1.get(), parts[0]);
  EXPECT_EQ(b->Corps2.get(), parts[2]);
  // All three are held by the drag, the middle one too, although it is in neither Corps1 nor
  // Corps2.
  for (Rigidbody* p : parts) EXPECT_FLOAT_EQ(p->drag(), banana::kHold);
}

}  // namespace
}  // namespace fm
