// The armoured hand on two real fighters: each of its three powers chosen
// through `StatePower`, the indicator that tells the next one, the flame
// puffs and the rotation lock, the flight's lift, and the hand put away
// mid-power.
#include "weapons/melee/iron_hand.h"

#include <cmath>
#include <set>
#include <vector>

#include "fighter/destroy_in_time.h"
#include "weapons/melee/duel_fixture.h"

namespace fm {
namespace {

// Drives the blue fighter's weapon 29 step by step and reads the outcome from its public fields.
// Most tests write StatePower to pick a power and then call fire, which arms and releases the
// stick; the firing sets Cooldown and draws the next StatePower. From then on Cooldown serves as
// the clock against which puffs, rotation lock and flight are checked. begin has to run first
// because it fills hand; the two tests that need another start do their own lookup.
class IronHandTest : public testing_duel::DuelFixture {
 protected:
  IronHand* hand = nullptr;

  void begin(int redWeapon = 1, bool onePlayer = false) {
    start(29, redWeapon, onePlayer);
    GameObject* o = w.find("IronHand1");
    ASSERT_NE(o, nullptr);
    hand = o->get<IronHand>();
    steps(100);
  }
};

struct PowerCase {
  // Written to StatePower and also used as the index into kColors, so it has to stay within 0 to
  // 2.
  int state;
  Clip sound;
  // Cooldown as it stands right after the firing step.
  int cooldown;
  const char* shown;  // the effect the power shows
};

class IronHandPowerTest : public IronHandTest, public ::testing::WithParamInterface<PowerCase> {};

TEST_P(IronHandPowerTest, TheChosenPowerFires) {
  const PowerCase c = GetParam();
  begin();
  hand->StatePower = c.state;
  // StatePower was changed from outside, so one step must pass before the indicator takes the new
  // colour.
  w.stepFrame();
  EXPECT_EQ(hand->Indic->color, IronHand::kColors[c.state]);
  fire(*hand, {0, -1});
  EXPECT_EQ(hand->Cooldown, c.cooldown);
  EXPECT_EQ(played(c.sound), 1);
  EXPECT_EQ(hand->Indic->color, Color(1, 1, 1, 0.5f));
  // By now StatePower holds the draw for the next firing, so only its range can be checked, not
  // its value.
  EXPECT_GE(hand->StatePower, 0);
  EXPECT_LE(hand->StatePower, 2);
  GameObject* effect = hand->object().child(c.shown);
  ASSERT_NE(effect, nullptr);
  EXPECT_TRUE(effect->activeSelf());
  // Each flag belongs to one power alone: the laser case expects both to be false.
  EXPECT_EQ(hand->flametrow, c.state == IronHand::kFlameThrower);
  EXPECT_EQ(hand->Flight, c.state == IronHand::kFlight);
  if (c.state == IronHand::kLaser) {
    // Shot along the aim.
    EXPECT_LT(effect->get<Rigidbody>()->velocity().y, -30.0f);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Powers, IronHandPowerTest,
    ::testing::Values(PowerCase{IronHand::kFlameThrower, Clip::Explosion, 140, "Flamme"},
                      PowerCase{IronHand::kFlight, Clip::Jump, 100, "Propulsion"},
                      PowerCase{IronHand::kLaser, Clip::Laser, 140, "Laser"}));

TEST_F(IronHandTest, TheIndicatorIsHalfWhiteUntilTheCooldownEnds) {
  // The last argument skips the settling step, so the weapon is still hidden and a plain find
  // would not do.
  start(29, 1, false, 8.0f, false);
  // Shown before its first step (the chooser would show it at the start).
  GameObject* o = w.findIncludingHidden("IronHand1");
  ASSERT_NE(o, nullptr);
  o->setActive(true);
  hand = o->get<IronHand>();
  // At creation: the first power's colour, opaque.
  EXPECT_EQ(hand->Indic->color, IronHand::kColors[hand->StatePower].withAlpha(1.0f));
  steps(100);
  hand->StatePower = IronHand::kLaser;
  fire(*hand, {1, 0});
  // Read after the firing, which has already replaced kLaser with the power to come.
  const int next = hand->StatePower;
  // The step that brings Cooldown from 2 to 1 must still paint half white; only the one after the
  // loop shows the next colour.
  while (hand->Cooldown > 1) {
    w.stepFrame();
    ASSERT_EQ(hand->Indic->color, Color(1, 1, 1, 0.5f)) << hand->Cooldown;
  }
  w.stepFrame();
  EXPECT_EQ(hand->Indic->color, IronHand::kColors[next]);
}

TEST_F(IronHandTest, EveryPowerCanComeUpAndIsShownBeforeItFires) {
  begin();
  std::set<int> seen;
  for (int firing = 0; firing < 40 && seen.size() < 3; ++firing) {
    // Clearing the cooldown skips the wait, so up to 40 draws fit in a short run.
    hand->Cooldown = 0;
    w.stepFrame();
    const int next = hand->StatePower;
    ASSERT_GE(next, 0);
    ASSERT_LE(next, 2);
    EXPECT_EQ(hand->Indic->color, IronHand::kColors[next]);
    seen.insert(next);
    fire(*hand, {0, 1});
  }
  EXPECT_EQ(seen.size(), 3u);
}

TEST_F(IronHandTest, TheFlameThrowerPuffsEveryFifteenStepsWithTheHandLockedAtFirst) {
  begin();
  hand->StatePower = IronHand::kFlameThrower;
  fire(*hand, {1, 0});
  GameObject* puff = hand->FlammeEffect.get();
  Rigidbody* body = hand->rb.get();
  EXPECT_EQ(body->constraints(), constraint::kFreezeRotation);
  std::vector<int> puffs;
  auto* life = puff->get<DestroyInTime>();
  // 1000 stands for a hidden puff. A start is counted when time is at most 1 and the previous
  // reading was above 1, so a puff reading 1 on two steps running is counted once.
  int lastTime = 1000;
  while (hand->Cooldown > 20) {
    w.stepFrame();
    // Fired at 140, the hand stays locked down to 126 and turns freely from 125, 15 steps after
    // the firing.
    if (hand->Cooldown == 126) {
      EXPECT_TRUE(body->freezeRotation());
    }
    if (hand->Cooldown == 125) {
      EXPECT_FALSE(body->freezeRotation());
    }
    // A puff restarts each time: its life starts again.
    if (puff->activeSelf() && life->time <= 1 && lastTime > 1) puffs.push_back(hand->Cooldown);
    lastTime = puff->activeSelf() ? life->time : 1000;
  }
  EXPECT_EQ(puffs, (std::vector<int>{135, 120, 105, 90, 75, 60, 45}));
  EXPECT_FALSE(hand->flametrow);
  EXPECT_FALSE(puff->activeSelf());
}

TEST_F(IronHandTest, FlightLiftsOnlyByTheVerticalAim) {
  begin();
  Rigidbody* chest = hand->Corps.get();
  ASSERT_EQ(chest, blue.body->get<Rigidbody>());
  // Sideways: no lift at all; down: the body rises.
  for (Vec2 aim : {Vec2{1, 0}, Vec2{0, -1}}) {
    hand->StatePower = IronHand::kFlight;
    hand->Cooldown = 0;
    // Taken before arming, so the rise covers the arming steps as well as the 40 steps of flight.
    const float y0 = chest->position().y;
    fire(*hand, aim);
    EXPECT_TRUE(hand->Flight);
    steps(40);
    const float rise = chest->position().y - y0;
    if (aim.y < 0)
      EXPECT_GT(rise, 1.0f);
    else
      EXPECT_LT(rise, 0.6f);
    while (hand->Cooldown > IronHand::kFlightEnd) w.stepFrame();
    EXPECT_FALSE(hand->Flight);
    EXPECT_FALSE(hand->Propulsion->activeSelf());
    // Lets the body come down and settle, so the second aim starts from a fresh resting height.
    steps(150);
  }
}

TEST_F(IronHandTest, PutAwayMidFlameTheHandTurnsFreelyAndTheFireGoesOut) {
  begin();
  hand->StatePower = IronHand::kFlameThrower;
  fire(*hand, {1, 0});
  // Cooldown is then 137, still inside the locked stretch that lasts to 126, so the free rotation
  // below can only come from putting the hand away.
  steps(3);
  hand->object().setActive(false);
  EXPECT_FALSE(hand->rb->freezeRotation());
  EXPECT_FALSE(hand->flametrow);
  EXPECT_FALSE(hand->Flamme->activeSelf());
  EXPECT_FALSE(hand->FlammeEffect->activeSelf());
}

TEST_F(IronHandTest, TheComputerUsesItsPowers) {
  start(1, 29, true);
  auto* redHand = w.find("IronHand2")->get<IronHand>();
  ASSERT_TRUE(redHand->computerAims());
  int firings = 0;
  for (int i = 0; i < 4000; ++i) {
    // Cooldown rises only when a power fires, so a higher value after the step counts as one
    // firing.
    const int before = redHand->Cooldown;
    w.stepFrame();
    firings += redHand->Cooldown > before;
  }
  EXPECT_GT(firings, 0);
}

}  // namespace
}  // namespace fm
