// The grappling hook on a real fighter: it rests in the hand until the
// power shoots it on its rope; it anchors to the kinds of things it
// should (and comes straight back from untagged ones), hauls the arm
// until the two are close, and is recalled by its timers or when its
// anchor disappears.
#include "weapons/ranged/grappin.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "fighter/player_direction.h"
#include "weapons/ranged/grappin_rig.h"
#include "weapons/weapon_fixture.h"

namespace fm {
namespace {

using testing::Duel;
using testing::mountOf;
using testing::steps;

// Runs the hook on blue's arm inside a full duel. buildGrappin makes two objects: Grappin1 flies
// out and carries the grappin component, and Grappin11 is the copy resting in the hand. The tests
// tell the hook's state from which of the two has its collider enabled and from whether the rope
// is shown.
class GrappinTest : public ::testing::Test {
 protected:
  Duel duel{true, true, -4.0f, 12.0f};
  World& w = duel.w;
  GameObject* hook = nullptr;
  GameObject* rest = nullptr;
  grappin* g = nullptr;

  void SetUp() override {
    testing::buildSettings(w);
    buildGrappin(w, mountOf(duel.blue, false, duel.arena));
    hook = w.findIncludingHidden("Grappin1");
    rest = w.findIncludingHidden("Grappin11");
    // A fatal failure in SetUp skips the test body, so no test goes on with a null hook or rest.
    ASSERT_TRUE(hook && rest);
    hook->setActive(true);
    rest->setActive(true);
    g = hook->get<grappin>();
  }

  // Pushes the stick, lets go: the hook leaves on the step of the release.
  void shootAlong(Vec2 aim) { testing::pushAndRelease(duel, 0, aim, 5); }

  // A target is tall by default, 6 against a width of 1, so a hook that drifts up or down on its
  // way still meets it. The world owns the object, and the reference stays good until it is
  // destroyed.
  GameObject& target(const char* tag, int layer, Vec2 at, Vec2 size = {1.0f, 6.0f}) {
    GameObject& o = w.create("cible");
    o.setTag(tag);
    o.setLayer(layer);
    o.setPosition(at);
    o.add<BoxCollider>().setSize(size);
    return o;
  }

  Collider* flyingCollider() { return g->GrabShoot->get<Collider>(); }
  Collider* restingCollider() { return rest->get<Collider>(); }
  bool ropeShown() { return g->filDuGrappin->object().activeSelf(); }
  Vec2 hand() { return duel.blue.steering->position().xy(); }
};

// The resting collider is on while the flying one is off, and the two objects lie on each other,
// so hiding the rope is enough to make it look like one hook in the hand.
TEST_F(GrappinTest, RestsInTheHandWithItsHeadAndRopeAway) {
  steps(w, 1);
  EXPECT_TRUE(g->isGrab);
  EXPECT_FALSE(flyingCollider()->enabled());
  EXPECT_TRUE(restingCollider()->enabled());
  EXPECT_FALSE(ropeShown());
  EXPECT_LT(distance(hook->position().xy(), rest->position().xy()), 0.05f);
  // Pushed before the warm-up is over, the stick only steers the hook.
  shootAlong({0.25f, 0.1f});
  // A release before the warm-up leaves no trace: the hook is still held and no flight count was
  // started.
  EXPECT_TRUE(g->isGrab);
  EXPECT_EQ(g->timeGrab, 0);
}

TEST_F(GrappinTest, TheShotFliesOutOnTheRopeAndComesBackAfterItsFlight) {
  steps(w, kWarmUpSteps);
  // Counted before the shot, so that the check below sees the one sound the shot adds, whatever
  // was played earlier.
  const int shots = duel.played(Clip::Shot);
  shootAlong({0.0f, 0.25f});  // straight up: nothing to meet
  EXPECT_FALSE(g->isGrab);
  EXPECT_EQ(g->timeGrab, grappin::kFlightSteps - 1) << "set and counted in the step of the shot";
  EXPECT_EQ(duel.played(Clip::Shot), shots + 1);
  EXPECT_TRUE(flyingCollider()->enabled());
  EXPECT_FALSE(restingCollider()->enabled());
  EXPECT_TRUE(ropeShown());
  steps(w, 10);
  EXPECT_GT(hook->position().y, hand().y + 3.0f) << "flies along the aim";
  const LineRenderer& rope = *g->filDuGrappin;
  EXPECT_LT(distance(rope.point(0), hook->position().xy()), 0.6f);
  EXPECT_LT(distance(rope.point(1), hand()), 0.6f);
  // Recalled on the 58th step after the step of the shot.
  int back = 0;
  while (!g->isGrab && back < 100) {
    steps(w, 1);
    ++back;
  }
  // Ten of the 58 steps were already run above, which leaves 48 for the loop. Its cap of 100 turns
  // a hook that never comes back into a failure instead of an endless test.
  EXPECT_EQ(back, 58 - 10);
  EXPECT_FALSE(ropeShown());
  EXPECT_TRUE(restingCollider()->enabled());
  EXPECT_LT(distance(hook->position().xy(), rest->position().xy()), 0.05f);
}

// The two flags are independent. With both true (Untagged on layer 16) the contact sets the anchor
// timer and drag and still sends the hook home, so anchored() is false afterwards although the
// drag is that of an anchored hook.
struct AnchorCase {
  const char* tag;
  int layer;
  bool anchors;
  bool recalled;  // at once, by an untagged contact
};

class GrappinAnchorTest : public GrappinTest, public ::testing::WithParamInterface<AnchorCase> {};

TEST_P(GrappinAnchorTest, WhatTheHookMeetsDecidesWhetherItHolds) {
  const AnchorCase k = GetParam();
  target(k.tag, k.layer, hand() + Vec2(3.5f, 0.0f));
  steps(w, kWarmUpSteps);
  shootAlong({0.25f, 0.0f});
  int n = 0;
  // Stops at the first sign of a contact: a budget in GrabCount or a hook back in the hand. The
  // values checked below are therefore read within a step of the event.
  while (g->GrabCount <= 0 && !g->isGrab && n < 30) {
    steps(w, 1);
    ++n;
  }
  if (k.anchors) {
    // The timer counts down from kAnchorSteps, so a margin of a few steps is left for those
    // counted before this check.
    EXPECT_GT(g->timeGrab, grappin::kAnchorSteps - 3);
    EXPECT_FLOAT_EQ(g->rb->drag(), grappin::kAnchoredDrag);
  }
  EXPECT_EQ(g->anchored(), k.anchors && !k.recalled);
  EXPECT_EQ(g->isGrab, k.recalled);
  if (!k.anchors && !k.recalled) {
    EXPECT_GE(n, 30) << "flew through";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, GrappinAnchorTest,
    ::testing::Values(AnchorCase{"mur", 10, true, false}, AnchorCase{"sol", 10, true, false},
                      AnchorCase{"rebond", 10, true, false}, AnchorCase{"red", 10, true, false},
                      AnchorCase{"Untagged", 16, true, true},
                      AnchorCase{"Untagged", 10, false, true}),
    [](const auto& param) {
      // Test names must differ, and Untagged occurs twice, so the layer is part of the name:
      // Untagged_layer16 and Untagged_layer10.
      return std::string(param.param.tag) + "_layer" + std::to_string(param.param.layer);
    });

TEST_F(GrappinTest, AnchoredItHaulsTheArmUntilItIsClose) {
  target("mur", 10, hand() + Vec2(7.0f, 1.0f));
  steps(w, kWarmUpSteps);
  shootAlong({0.25f, 0.04f});
  while (!g->anchored() && !g->isGrab) steps(w, 1);
  ASSERT_TRUE(g->anchored());
  const float start = g->Distance;
  // The budget is fixed at the contact from the distance at that moment: a rope of 7.2 rounds to 7
  // and gives 700.
  EXPECT_EQ(g->GrabCount, static_cast<int>(std::nearbyint(start)) * 100);
  steps(w, 10);
  EXPECT_LT(g->Distance, start - 1.0f) << "the arm is hauled along the rope";
  int n = 0;
  while (!g->isGrab && n < 200) {
    steps(w, 1);
    ++n;
  }
  EXPECT_TRUE(g->isGrab) << "recalled once the arm reached the hook";
  // A start near 7 gives a budget near 700, so a return in under 150 steps comes from the arm
  // getting close and not from that budget running out.
  EXPECT_LT(n, 150);
}

TEST_F(GrappinTest, TheBudgetIsTheDistanceRoundedHalvesToEven) {
  // Stands far from both fighters, because the contacts below are made by hand and no step is run.
  GameObject& wall = target("mur", 10, {30.0f, 30.0f});
  struct Budget {
    float distance;
    int steps;
  };
  // 3.5 rounds up to 4 and 2.5 rounds down to 2, since both go to the even neighbour; 3.4 goes to
  // 3. Rounding halves upward would give 300 for 2.5, which is the case that tells the two rules
  // apart.
  for (const Budget b : {Budget{3.5f, 400}, Budget{2.5f, 200}, Budget{3.4f, 300}}) {
    // Back to an unanchored hook, so no case can pass on the value left by the one before.
    g->GrabCount = -1;
    g->Distance = b.distance;
    Contact c;
    c.collider = flyingCollider();
    c.other = wall.get<Collider>();
    c.otherObject = &wall;
    g->onContactBegin(c);
    EXPECT_EQ(g->GrabCount, b.steps) << b.distance;
  }
}

TEST_F(GrappinTest, AHookWhoseAnchorIsDestroyedComesBack) {
  GameObject& block = target("mur", 10, hand() + Vec2(4.0f, 0.0f));
  steps(w, kWarmUpSteps);
  shootAlong({0.25f, 0.0f});
  while (!g->anchored() && !g->isGrab) steps(w, 1);
  ASSERT_TRUE(g->anchored());
  w.destroy(block);
  steps(w, 2);
  EXPECT_TRUE(g->isGrab);
  EXPECT_FALSE(ropeShown());
}

TEST_F(GrappinTest, ARequestWhileOutFiresOnACloseRecallButNotAfterATimerRecall) {
  steps(w, kWarmUpSteps);
  shootAlong({0.0f, 0.25f});
  steps(w, 3);
  shootAlong({0.0f, 0.25f});  // asked again while the hook is out
  EXPECT_TRUE(g->directionChosen);
  while (!g->isGrab) steps(w, 1);  // the flight's timer recall
  EXPECT_FALSE(g->directionChosen) << "cancelled by the timer recall";
  // One more step shows that the cancelled request does not fire late.
  steps(w, 1);
  EXPECT_TRUE(g->isGrab);

  // Anchored close by, the arm arrives: the pending request fires at once.
  target("mur", 10, hand() + Vec2(7.0f, 0.0f));
  shootAlong({0.25f, 0.0f});
  while (!g->anchored() && !g->isGrab) steps(w, 1);
  ASSERT_TRUE(g->anchored());
  shootAlong({0.25f, 0.0f});
  ASSERT_TRUE(g->directionChosen);
  int n = 0;
  // directionChosen drops when the pending request is used up. The hook must then be out with a
  // nearly full flight count, which tells a new shot from the old one still hanging on its anchor.
  while (g->directionChosen && n < 200) {
    steps(w, 1);
    ++n;
  }
  EXPECT_FALSE(g->isGrab) << "shot again on the step after coming back";
  EXPECT_GT(g->timeGrab, grappin::kFlightSteps - 3);
}

TEST_F(GrappinTest, TheComputerShootsItThroughItsSteering) {
  buildGrappin(w, mountOf(duel.red, true, duel.arena));
  GameObject* redHook = w.findIncludingHidden("Grappin2");
  w.findIncludingHidden("Grappin22")->setActive(true);
  redHook->setActive(true);
  grappin* rg = redHook->get<grappin>();
  testing::computerChasesThenPauses(duel, kWarmUpSteps + 5);
  // No stick is touched in this test, so a hook that is out with its timer running was shot by the
  // computer.
  EXPECT_FALSE(rg->isGrab);
  EXPECT_GT(rg->timeGrab, 0);
}

}  // namespace
}  // namespace fm
