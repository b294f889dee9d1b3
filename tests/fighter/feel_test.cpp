// How the fighter feels on a flat floor: it stands by itself, walks with
// a scissor gait, jumps, and raises its block bubble.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "fighter/bouclier_ability.h"
#include "fighter/destroy_in_time.h"
#include "fighter/equilibre.h"
#include "fighter/jambe.h"
#include "fighter_fixture.h"

namespace fm {
namespace {

using testing::Duel;

// The sign is dropped so that one limit covers leaning to either side.
float tilt(const FighterRig& rig) {
  return std::fabs(Equilibre::signedAngle(rig.body->rotation()));
}
// The head is measured against the higher foot, so a fighter lying down or with a leg flung up
// fails the height checks even if its other foot is low.
float highestFoot(const FighterRig& rig) {
  return std::max(rig.feet[0]->position().y, rig.feet[1]->position().y);
}

// A fighter's x matters only when its flag is set; the other one is not built.
struct StandCase {
  bool blue, red;
  float blueX, redX;
};

class Standing : public ::testing::TestWithParam<StandCase> {};

TEST_P(Standing, StaysUprightAndInPlaceFor30Seconds) {
  const StandCase c = GetParam();
  Duel d(c.blue, c.red, c.blueX, c.redX);
  std::vector<FighterRig*> rigs;
  if (c.blue) rigs.push_back(&d.blue);
  if (c.red) rigs.push_back(&d.red);
  std::vector<float> startX;
  // Start positions are stored in the same order as rigs, so index i means the same fighter in
  // both lists.
  for (auto* r : rigs) startX.push_back(r->head->position().x);
  // 1500 steps of 0.02 s make the 30 seconds. The limits are checked after every step, so a
  // fighter that falls and gets up again still fails.
  for (int step = 1; step <= 1500; ++step) {
    d.w.stepFrame();
    for (size_t i = 0; i < rigs.size(); ++i) {
      const FighterRig& r = *rigs[i];
      ASSERT_GT(r.head->position().y, highestFoot(r) + 1.5f) << "fell over at step " << step;
      ASSERT_LT(tilt(r), 25.0f) << "torso tipped at step " << step;
      ASSERT_LT(std::fabs(r.head->position().x - startX[i]), 1.5f) << "wandered at step " << step;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Fixtures, Standing,
                         ::testing::Values(StandCase{true, false, 0.0f, 0.0f},
                                           StandCase{false, true, 0.0f, 0.0f},
                                           StandCase{true, false, -7.3f, 0.0f},
                                           StandCase{false, true, 0.0f, 5.9f},
                                           StandCase{true, true, -4.0f, 4.0f}));

// The match holds each fighter by its body during the countdown.
TEST(Countdown, ReleasedAfterTheCountdownItStandsUp) {
  Duel d(true, true);
  for (FighterRig* r : {&d.blue, &d.red})
    r->body->get<Rigidbody>()->setConstraints(constraint::kFreezeAll);
  // The bodies stay frozen for 150 steps, or 3 seconds, while the rest of the world keeps running.
  testing::steps(d.w, 150);
  for (FighterRig* r : {&d.blue, &d.red}) r->body->get<Rigidbody>()->setConstraints(0);
  // No settling time is given: the limits apply from the first step after release and for 10
  // seconds.
  for (int step = 0; step < 500; ++step) {
    d.w.stepFrame();
    for (FighterRig* r : {&d.blue, &d.red}) {
      ASSERT_GT(r->head->position().y, highestFoot(*r) + 1.5f) << step;
      ASSERT_LT(tilt(*r), 25.0f) << step;
    }
  }
}

struct WalkCase {
  bool red;
  float stickX;
};

class Walking : public ::testing::TestWithParam<WalkCase> {};

TEST_P(Walking, CoversSixUnitsInFiveSecondsWithAScissorGait) {
  const WalkCase c = GetParam();
  Duel d(!c.red, c.red, 0.0f, 0.0f);
  FighterRig& rig = c.red ? d.red : d.blue;
  // The start position and the leg state are read after a second of standing, so the landing does
  // not count as walking.
  testing::steps(d.w, 50);  // settle
  const float x0 = rig.head->position().x;
  auto* leg0 = rig.legs[0]->get<Jambe>();
  auto* leg1 = rig.legs[1]->get<Jambe>();
  d.stick(c.red ? 1 : 0, Vec2(c.stickX, 0));
  int reversals = 0, opposite = 0;
  int last = leg0->state;
  for (int step = 0; step < 250; ++step) {
    d.w.stepFrame();
    ASSERT_LT(tilt(rig), 45.0f);
    ASSERT_GT(rig.head->position().y, highestFoot(rig) + 1.0f);
    if (leg0->state != last) ++reversals;
    last = leg0->state;
    // Opposite states are required in 200 of the 250 steps, which leaves 50 for the moments when
    // both legs share a state.
    if (leg0->state != leg1->state) ++opposite;
  }
  // The sign turns a walk to the left into a positive distance, so walking the wrong way fails the
  // check for either side.
  const float covered = (rig.head->position().x - x0) * (c.stickX > 0 ? 1.0f : -1.0f);
  EXPECT_GE(covered, 6.0f);
  EXPECT_GE(reversals, 4) << "the legs should keep swapping while walking";
  EXPECT_GE(opposite, 200) << "the legs should swing against each other";
}

// The last row barely tilts the stick, yet it must cover the same six units as the 0.25 rows.
INSTANTIATE_TEST_SUITE_P(Sides, Walking,
                         ::testing::Values(WalkCase{false, 0.25f}, WalkCase{false, -0.25f},
                                           WalkCase{true, -0.25f}, WalkCase{true, 0.25f},
                                           WalkCase{false, 0.03f}));

// Top of the head over the next `n` steps.
float topOfHead(Duel& d, const FighterRig& rig, int n) {
  // The height before the first step counts too, so the result is never below the current head
  // height.
  float top = rig.head->position().y;
  for (int i = 0; i < n; ++i) {
    d.w.stepFrame();
    top = std::max(top, rig.head->position().y);
  }
  return top;
}

TEST(Jumping, HoldingUpFor45StepsJumpsWellAboveStandingHeight) {
  for (bool red : {false, true}) {
    Duel d(!red, red, 0.0f, 0.0f);
    FighterRig& rig = red ? d.red : d.blue;
    testing::steps(d.w, 100);
    const float standing = rig.head->position().y;
    d.stick(red ? 1 : 0, Vec2(0, 0.25f));
    testing::steps(d.w, 45);
    // The clip is counted right at the 45th step and before letting go, so the jump comes from the
    // hold itself and not from the release.
    EXPECT_EQ(d.played(Clip::Jump), 1);
    d.stick(red ? 1 : 0, std::nullopt);
    EXPECT_GE(topOfHead(d, rig, 150), standing + 2.0f) << (red ? "red" : "blue");
  }
}

TEST(Jumping, LettingGoOneStepEarlyGivesNoPowerJump) {
  Duel d;
  testing::steps(d.w, 100);
  const float standing = d.blue.head->position().y;
  d.stick(0, Vec2(0, 0.25f));
  testing::steps(d.w, 44);
  // Letting go after 44 steps is one short of the 45 that trigger the jump. The second duel
  // repeats the same run with the full hold, so the two peaks differ by that step alone.
  d.stick(0, std::nullopt);
  const float top = topOfHead(d, d.blue, 150);
  EXPECT_EQ(d.played(Clip::Jump), 0);
  Duel full;
  testing::steps(full.w, 100);
  full.stick(0, Vec2(0, 0.25f));
  testing::steps(full.w, 45);
  full.stick(0, std::nullopt);
  EXPECT_GT(topOfHead(full, full.blue, 150), top + 1.0f) << "the power jump adds height";
  // The short hold must not make the fighter collapse either: its head still gets to within half a
  // unit of standing height.
  EXPECT_GT(top, standing - 0.5f);
}

TEST(Blocking, HoldingDownRaisesAGrowingBubbleAndRepeatedBlocksShrink) {
  Duel d;
  testing::steps(d.w, 100);
  GameObject* shield = d.blue.shield.get();
  auto* bubble = shield->get<BouclierAbility>();
  auto* life = shield->get<DestroyInTime>();
  // The bubble must start hidden, or finding it active after the hold would prove nothing.
  ASSERT_FALSE(shield->activeSelf());
  d.stick(0, Vec2(0, -0.25f));
  testing::steps(d.w, 45);
  ASSERT_TRUE(shield->activeSelf());
  EXPECT_EQ(d.played(Clip::Block), 1);
  // Fully recharged before the first block: 140 steps and size 6, cut by 1.4.
  EXPECT_EQ(life->timeToDesactive, 100);
  // The first block already pays the cut: 140 / 1.4 = 100 steps of life and a largest size of 6 /
  // 1.4, about 4.29.
  EXPECT_NEAR(bubble->sizeMax, 6.0f / 1.4f, 1e-4f);
  EXPECT_LT(distance(shield->position().xy(), d.blue.body->position().xy()), 0.5f);
  float previous = shield->localScale().x;
  for (int i = 0; i < 10; ++i) {
    d.w.stepFrame();
    EXPECT_GT(shield->localScale().x, previous) << "the bubble grows";
    previous = shield->localScale().x;
  }
  // Still holding down: the next block comes 45 steps after the first.
  testing::steps(d.w, 35);
  // The 10 steps of the loop and these 35 make the 45 to the second block. Its life is 100 / 1.4 =
  // 71.4, kept as 71 whole steps, and its size is cut again to about 3.06.
  EXPECT_EQ(life->timeToDesactive, 71);
  EXPECT_NEAR(bubble->sizeMax, 6.0f / 1.4f / 1.4f, 1e-4f);
  d.stick(0, std::nullopt);
  // With the stick released no new block starts, and 200 steps are well past the 71 of the second
  // bubble, so it must be hidden by then.
  testing::steps(d.w, 200);
  EXPECT_LE(shield->localScale().x, 6.0f / 1.4f / 1.4f + 0.3f);
  EXPECT_FALSE(shield->activeSelf());
}

}  // namespace
}  // namespace fm
