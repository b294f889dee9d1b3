// The knife on a tiny scene: a burst of three throws 20 steps apart and
// the cooldown after it, the thrown knife and its owner, the slash trail.
#include "weapons/melee/knife.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/render.h"
#include "settings/common_handler.h"
#include "weapons/ranged/teleport.h"
#include "weapons/weapon_bench.h"

namespace fm {
namespace {

// The throw speed follows from this mass: an impulse of 50 on a mass of 2 gives 25 units a second.
constexpr float kThrownMass = 2.0f;

// The knife stands at (1, 0) beside an owner made of a root and one chest, with gravity off on the
// chest and the thrown knife. The chest's collider being on or off is how the tests tell a solid
// owner from an intangible one.
class KnifeTest : public testing_bench::WeaponBench {
 protected:
  Knife* knife = nullptr;
  Sprite* blade = nullptr;
  GameObject* thrown = nullptr;
  LineRenderer* trail = nullptr;
  RadialForceField* field = nullptr;
  CircleCollider* area = nullptr;
  // The owner: a root with one body part.
  GameObject* owner = nullptr;
  Collider* ownerPart = nullptr;

  // The knife is built on a hidden object and shown last, because its set-up runs on showing and
  // needs the fields already filled in.
  void build(bool red = false) {
    owner = &w.create("Perso");
    GameObject& chest = w.create("Corps", owner);
    chest.setPosition(Vec2{0, 0});
    chest.add<Rigidbody>().setGravityScale(0.0f);
    ownerPart = &chest.add<CircleCollider>();

    GameObject& o = hiddenObject(red ? "Knife2" : "Knife1");
    o.setPosition(Vec2{1, 0});
    blade = &o.add<Sprite>();
    GameObject& ring = w.create("KnockBack", &o);
    field = &ring.add<RadialForceField>();
    area = &ring.add<CircleCollider>();
    area->setTrigger(true);
    GameObject& trailObject = w.create("TraceKnife", &o);
    trailObject.setActive(false);
    trail = &trailObject.add<LineRenderer>();
    // Set-up detaches this holder, so the thrown knife does not move with the knife in the hand.
    GameObject& holder = w.create("holder", &o);
    thrown = &w.create("SliceKnife", &holder);
    thrown->setActive(false);
    thrown->setLayer(20);  // touches nothing here
    auto& tb = thrown->add<Rigidbody>();
    tb.setMass(kThrownMass);
    tb.setGravityScale(0.0f);
    auto& tk = thrown->add<teleportKnife>();
    tk.Corps = &chest;
    tk.PointToChange = owner;
    knife = &o.add<Knife>();
    knife->PlayerOneOrTwo = red;
    knife->isBlue = !red;
    knife->leftJoystick = left;
    knife->rightJoystick = right;
    knife->TraceKnife = trail;
    knife->SliceKnife = thrown;
    knife->KnockBack = field;
    knife->KnockBackTaille = area;
    knife->PowerAbility = Clip::Shot;
    o.setActive(true);
  }
  void release(Vec2 aim = {0.25f, 0}) { pushAndRelease(aim); }
};

TEST_F(KnifeTest, SetUpTakesItsSpriteAsTheCueAndSetsTheKnockBackField) {
  build();
  EXPECT_EQ(knife->ImageIsReady.get(), blade);
  EXPECT_FLOAT_EQ(field->magnitude(), 1006.0f);
  EXPECT_FLOAT_EQ(area->radius(), 1.2f);
  EXPECT_EQ(thrown->parent()->parent(), nullptr) << "the holder left the knife";
  w.stepFrame();
  EXPECT_EQ(blade->color, Color(0, 1, 1, 1));
}

TEST_F(KnifeTest, ThreeThrowsTwentyStepsApartThenTwoHundredFiftySteps) {
  build();
  steps(101);
  struct Throw {
    int cooldown;
    int numberOfUlt;
  };
  // The count goes 1, 2 and back to 0 on the third throw, which brings the long cooldown instead
  // of the short one.
  const Throw throws[] = {{20, 1}, {20, 2}, {250, 0}};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE("throw " + std::to_string(i + 1));
    release();
    EXPECT_EQ(knife->Cooldown, throws[i].cooldown);
    EXPECT_EQ(knife->numberOfUlt, throws[i].numberOfUlt);
    EXPECT_EQ(sounds(Clip::Shot), i + 1);
    // Between the throws the cue keeps the side colour.
    EXPECT_EQ(blade->color, i < 2 ? Color(0, 1, 1, 1) : Color(1, 1, 1, 1));
    if (i < 2) {
      // A release before the 20 steps are out does nothing.
      release();
      EXPECT_EQ(sounds(Clip::Shot), i + 1);
      // The early release has used up some of the 20 steps itself, so only the remainder is waited
      // out.
      steps(knife->Cooldown);
    }
  }
  // The fourth release within the next 250 steps does nothing.
  for (int t = 0; t < 24; ++t) {
    release();
    steps(7);
  }
  EXPECT_EQ(sounds(Clip::Shot), 3);
  EXPECT_EQ(blade->color, Color(1, 1, 1, 1));
  steps(knife->Cooldown);
  ASSERT_LE(knife->Cooldown, 0);
  EXPECT_EQ(blade->color, Color(0, 1, 1, 1));
  release();
  EXPECT_EQ(sounds(Clip::Shot), 4);
  EXPECT_EQ(knife->numberOfUlt, 1);
}

TEST_F(KnifeTest, TheThrownKnifeFliesAlongTheAimAndItsOwnerIsIntangibleMeanwhile) {
  build();
  steps(101);
  // The turn differs from the upward aim, which shows that the thrown knife takes its rotation
  // from the knife but its direction from the stick.
  knife->object().setRotation(30.0f);
  release({0, 0.25f});
  ASSERT_TRUE(thrown->activeSelf());
  EXPECT_NEAR(thrown->get<Rigidbody>()->velocity().y, 50.0f / kThrownMass, 1e-3f);
  EXPECT_NEAR(thrown->rotation(), 30.0f, 1e-3f);
  w.stepFrame();
  EXPECT_FALSE(ownerPart->enabled());
  // With the step above this makes 15 steps since the throw, by which time the flight is over and
  // the owner is solid again.
  steps(14);
  EXPECT_FALSE(thrown->activeSelf());
  EXPECT_TRUE(ownerPart->enabled());
  // Gathered halfway past where the knife flew.
  EXPECT_GT(ownerPart->object().position().y, 2.0f);
}

TEST_F(KnifeTest, AThrowWhileTheLastKnifeIsOutPlaysAndSlashesButThrowsNothing) {
  build();
  steps(101);
  // Shown by hand and at rest without gravity, it stays at (5, 5) unless the release throws it.
  thrown->setPosition(Vec2{5, 5});
  thrown->setActive(true);
  release();
  EXPECT_EQ(sounds(Clip::Shot), 1);
  EXPECT_TRUE(trail->object().activeSelf());
  EXPECT_EQ(knife->numberOfUlt, 1);
  EXPECT_EQ(knife->Cooldown, 20);
  EXPECT_NEAR(distance(thrown->position().xy(), Vec2(5, 5)), 0.0f, 1e-4f) << "not thrown again";
}

TEST_F(KnifeTest, TheSlashStretchesToTheKnifeThenFadesAway) {
  build();
  steps(101);
  release();
  const Vec2 start = knife->object().position().xy();
  ASSERT_TRUE(trail->object().activeSelf());
  EXPECT_EQ(trail->point(0), start);
  EXPECT_EQ(knife->timeSlach, 29) << "30, and this step's follow";
  // This step already faded once.
  EXPECT_NEAR(trail->startWidth, 1.0f - 0.051f, 1e-5f);
  EXPECT_NEAR(trail->endWidth, 1.0f - 0.05f, 1e-5f);
  // The throwing step counts as the first, so 17 means 16 more visible steps after it.
  int shown = 1;
  for (int i = 0; i < 40 && trail->object().activeSelf(); ++i) {
    // Moving the knife each step tells the trail's following end from the end fixed where the
    // throw began.
    knife->object().setPosition(start + Vec2(0.1f * static_cast<float>(i + 1), 0));
    w.stepFrame();
    if (trail->object().activeSelf()) {
      ++shown;
      EXPECT_EQ(trail->point(0), start);
      EXPECT_NEAR(trail->point(1).x, knife->object().position().x, 1e-4f);
    }
  }
  EXPECT_EQ(shown, 17) << "hidden on the 18th step after the throw";
  EXPECT_FALSE(trail->object().activeSelf());
}

TEST_F(KnifeTest, TheThrowDirectionIsFrozenWhileTheCooldownIsHigh) {
  build();
  steps(101);
  for (int i = 0; i < 3; ++i) {
    release({0.25f, 0});
    // These steps end each short cooldown so that the next release throws. After the third throw
    // they leave 250 - 20 = 230, still in the frozen range.
    steps(20);
  }
  ASSERT_GE(knife->Cooldown, 150);
  stick(0, Vec2{0, 0.25f});
  steps(5);
  EXPECT_EQ(knife->Power, Vec2(1, 0)) << "YoyoPower keeps the last throw's aim";
  // Brings the cooldown to exactly 149, just under the limit of 150, where the stick's upward aim
  // is taken again.
  steps(knife->Cooldown - 149);
  EXPECT_EQ(knife->Power, Vec2(0, 1));
}

TEST_F(KnifeTest, TheOwnerIsSolidAgainWhenTheKnifeIsHiddenOrTheMatchEnds) {
  for (bool hide : {true, false}) {
    SCOPED_TRACE(hide ? "hidden" : "match end");
    build();
    steps(101);
    release();
    // The owner's collider goes off only on the step after the throw.
    w.stepFrame();
    ASSERT_FALSE(ownerPart->enabled());
    if (hide)
      knife->object().setActive(false);
    else
      CommonHandler::Instance().invokeEndGame();
    // No step runs in between: both endings must hide the thrown knife and restore the owner at
    // once.
    EXPECT_FALSE(thrown->activeSelf());
    EXPECT_TRUE(ownerPart->enabled());
    w.destroy(knife->object());
    // The detached holder does not go with the knife, so it is destroyed separately, taking the
    // thrown knife along before the next round builds the same names.
    w.destroy(*thrown->parent());
    w.destroy(*owner);
    w.stepFrame();
  }
}

}  // namespace
}  // namespace fm
