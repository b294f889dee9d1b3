// The Cooldown family of the weapon frame, through a small weapon made
// for the test: it records its cue colours and how often its power fired.
#include "combat/weapon_frame.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "fighter/player_direction.h"
#include "platform/physics.h"
#include "platform/services.h"

namespace fm {
namespace {

// Drives the shared frame of cooldown weapons through a small weapon and checks when its power
// arms, fires and recharges, which cue it paints and how the aim pushes its body. The fixture
// supplies the settings, both joysticks and the red steering point; a test calls build(), forces a
// stick and steps the world. A stick with a value arms the weapon once it has lived long enough,
// and taking the finger off fires it along the remembered aim. Firing starts the cooldown, which
// must run down to zero before a push can arm the weapon again.
constexpr float kStep = 0.02f;
constexpr int kRecharge = 60;
// Differs from both ready colours, so the last recorded cue tells a weapon that has just fired
// from one that is ready.
constexpr Color kSpent{0.5f, 0.5f, 0.5f, 1.0f};

class Blaster : public CooldownWeapon {
  FM_COMPONENT(Blaster)
 public:
  int fired = 0;
  Vec2 firedAlong;
  std::vector<Color> cue;
  int stepsAfterFiring = -1;

  // Called by build() while the object is still inactive, so both settings hold from the first
  // step on.
  void configure(HandlingPush push, bool slingFamily) {
    pushTiming = push;
    sling = slingFamily;
  }

 protected:
  int cooldownAfterFiring() const override { return kRecharge; }
  void firePower() override {
    ++fired;
    // Keeps the aim remembered at the moment of firing, since Power may change in later steps.
    firedAlong = Power;
  }
  void powerStep() override {
    // Firing sets Cooldown to 60, so a value of 50 marks the tenth step after it. The release test
    // reads the mark after exactly ten steps, which holds only if the counter is lowered before
    // this hook runs.
    if (Cooldown == kRecharge - 10) stepsAfterFiring = 10;
  }
  void paintCue(Color c) override { cue.push_back(c); }
  Color afterFiringColor() const override { return kSpent; }
};

class WeaponFrameTest : public ::testing::Test {
 protected:
  World w;
  GameManager* gm = nullptr;
  Joystick* left = nullptr;
  Joystick* right = nullptr;
  PlayerDirection* redSteering = nullptr;
  Blaster* weapon = nullptr;
  Rigidbody* body = nullptr;

  void SetUp() override {
    w.physics().setGravity({0, 0});
    gm = &w.create("GameManager").add<GameManager>();
    w.create("SoundEffect").add<AudioSource>();
    left = &w.create("Left Joystick").add<Joystick>();
    left->side = 0;
    right = &w.create("Right Joystick").add<Joystick>();
    right->side = 1;
    auto& bout2 = w.create("bout2");
    bout2.setActive(false);
    redSteering = &bout2.add<PlayerDirection>();
    // With its own step off, the steering point keeps the direction that a test writes into it.
    redSteering->setEnabled(false);
    bout2.setActive(true);
  }

  // Makes a new weapon and points weapon and body at it. A test that builds several must destroy
  // the old one itself before that. The mass of 1 makes the velocity gained equal to force × step
  // length.
  void build(bool red = false, HandlingPush push = HandlingPush::PreviousAim, bool sling = false) {
    auto& o = w.create("Blaster");
    o.setActive(false);
    body = &o.add<Rigidbody>();
    body->setMass(1.0f);
    weapon = &o.add<Blaster>();
    weapon->configure(push, sling);
    weapon->PlayerOneOrTwo = red;
    weapon->isBlue = !red;
    weapon->leftJoystick = left;
    weapon->rightJoystick = right;
    weapon->maniment = 500.0f;
    weapon->PowerAbility = Clip::Shot;
    o.setActive(true);
  }

  // A value means a finger on the stick, even {0, 0}. An empty optional means that no finger is
  // there, and that is what fires an armed weapon.
  void stick(int side, std::optional<Vec2> v) { w.services().input.forceStick(side, v); }
  void steps(int n) {
    for (int i = 0; i < n; ++i) w.stepFrame();
  }
  int shots() {
    int n = 0;
    // Counts only the clip that build() assigned to the power, so other sounds do not disturb the
    // result.
    for (auto& p : w.services().audio->played()) n += p.clip == Clip::Shot;
    return n;
  }
};

TEST_F(WeaponFrameTest, ArmsOnlyAfterAHundredStepsOfLife) {
  build();
  stick(0, Vec2{0, 1});
  // The step is counted before the rule: the 101st step arms.
  for (int i = 1; i <= 100; ++i) {
    w.stepFrame();
    ASSERT_FALSE(weapon->PowerhitReady) << "step " << i;
  }
  w.stepFrame();
  EXPECT_TRUE(weapon->PowerhitReady);
}

TEST_F(WeaponFrameTest, AnyPushArmsOnceWarmedUp) {
  build();
  // More than the 100 steps of warm-up, so that only the push decides whether it arms.
  steps(120);
  // Normalised, any non-zero aim has length 1, so even a tiny push arms.
  stick(0, Vec2{0.01f, 0});
  w.stepFrame();
  EXPECT_TRUE(weapon->PowerhitReady);
}

TEST_F(WeaponFrameTest, ReleaseFiresAlongTheLastAimAndStartsTheCooldown) {
  build();
  steps(120);
  // The aim is normalised: (-1, 1) has length 1.414 and becomes (-0.7071, 0.7071), which is the
  // direction checked below.
  stick(0, Vec2{-1, 1});
  steps(2);
  stick(0, std::nullopt);
  w.stepFrame();
  EXPECT_EQ(weapon->fired, 1);
  EXPECT_NEAR(weapon->firedAlong.x, -0.7071f, 1e-3f);
  EXPECT_NEAR(weapon->firedAlong.y, 0.7071f, 1e-3f);
  EXPECT_EQ(weapon->Cooldown, kRecharge);
  EXPECT_FALSE(weapon->directionChosen);
  EXPECT_FALSE(weapon->PowerhitReady);
  EXPECT_EQ(shots(), 1);
  EXPECT_EQ(weapon->cue.back(), kSpent);
  steps(10);
  EXPECT_EQ(weapon->stepsAfterFiring, 10);
}

TEST_F(WeaponFrameTest, HoldingTheCentredStickKeepsThePowerArmed) {
  build();
  steps(120);
  stick(0, Vec2{1, 0});
  w.stepFrame();
  // A finger resting at the centre is not a release, so the weapon stays armed until the finger is
  // lifted further down.
  stick(0, Vec2{0, 0});
  steps(10);
  EXPECT_TRUE(weapon->PowerhitReady);
  EXPECT_EQ(weapon->fired, 0);
  stick(0, std::nullopt);
  w.stepFrame();
  EXPECT_EQ(weapon->fired, 1);
}

TEST_F(WeaponFrameTest, RechargingWeaponNeitherArmsNorShowsReady) {
  build(/*red=*/true);
  steps(120);
  stick(1, Vec2{1, 0});
  w.stepFrame();
  stick(1, std::nullopt);
  w.stepFrame();
  ASSERT_EQ(weapon->fired, 1);
  // Drops the ready colours of the warm-up and the spent colour, so whatever is recorded from here
  // on was painted during or after the recharge.
  weapon->cue.clear();
  stick(1, Vec2{1, 0});
  // Firing left the counter at 60, and 59 steps lower it to 1. The stick is pushed all the while,
  // which shows that the cooldown alone holds the weapon back.
  for (int i = 0; i < kRecharge - 1; ++i) {
    w.stepFrame();
    ASSERT_FALSE(weapon->PowerhitReady);
  }
  EXPECT_TRUE(weapon->cue.empty());
  // Charged again: the red cue shows every step and a push arms.
  w.stepFrame();
  EXPECT_EQ(weapon->Cooldown, 0);
  EXPECT_TRUE(weapon->PowerhitReady);
  w.stepFrame();
  // One cue from the step that reached 0 and one from the step after it.
  ASSERT_EQ(weapon->cue.size(), 2u);
  EXPECT_EQ(weapon->cue[0], kRedReadyColor);
  EXPECT_EQ(weapon->cue[1], kRedReadyColor);
}

TEST_F(WeaponFrameTest, BlueCueIsCyanFromTheStart) {
  build();
  // Nothing has been stepped yet: the first cue is painted when the object is shown. Three steps
  // then make four, so the ready colour does not wait for the 100 steps of warm-up.
  ASSERT_FALSE(weapon->cue.empty());
  EXPECT_EQ(weapon->cue.front(), kBlueReadyColor);
  steps(3);
  EXPECT_EQ(weapon->cue.size(), 4u);
  EXPECT_EQ(weapon->cue.back(), kBlueReadyColor);
}

TEST_F(WeaponFrameTest, HandlingPushUsesTheAimOfTheStepItIsConfiguredFor) {
  struct Case {
    HandlingPush push;
    float afterFirst;   // velocity after the first pushed step
    float afterSecond;  // and after the second
  };
  // Push = aim × maniment × step length; the body gains push / m × step.
  const float gain = 500.0f * kStep * kStep;
  const Case cases[] = {
      {HandlingPush::PreviousAim, 0.0f, gain},
      {HandlingPush::ThisAim, gain, 2 * gain},
      {HandlingPush::None, 0.0f, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.push));
    build(false, c.push);
    stick(0, Vec2{1, 0});
    w.stepFrame();
    EXPECT_NEAR(body->velocity().x, c.afterFirst, 1e-5f);
    w.stepFrame();
    EXPECT_NEAR(body->velocity().x, c.afterSecond, 1e-5f);
    // Lifting the finger and stepping once more lets the next case start without an aim left over
    // from this one.
    stick(0, std::nullopt);
    w.destroy(weapon->object());
    w.stepFrame();
  }
}

TEST_F(WeaponFrameTest, ComputerAimIsNormalisedAndNeverTouchesTheFingerFlag) {
  gm->OnePlayer = true;
  redSteering->AI = true;
  redSteering->direction = {0, -1};
  build(/*red=*/true);
  // The finger points along x while the computer aims down, so the checks below show which of the
  // two the weapon follows.
  stick(1, Vec2{1, 0});  // a finger on the right stick
  steps(110);
  EXPECT_EQ(weapon->direction, Vec2(0, -1));
  EXPECT_FALSE(weapon->JoystickOnZero);
  ASSERT_TRUE(weapon->PowerhitReady);
  // An empty direction from the computer acts like a released stick: the armed weapon fires along
  // the aim it had before.
  redSteering->direction = {};
  w.stepFrame();
  EXPECT_EQ(weapon->fired, 1);
  EXPECT_EQ(weapon->firedAlong, Vec2(0, -1));
}

TEST_F(WeaponFrameTest, SlingKeepsItsRememberedAimWhileTheCooldownIsHigh) {
  build(false, HandlingPush::None, /*sling=*/true);
  stick(0, Vec2{1, 0});
  w.stepFrame();
  EXPECT_EQ(weapon->Power, Vec2(1, 0));
  // Set by hand, as a recharge of 60 never reaches the range where a sling holds its aim. Power
  // stays frozen down to a counter of 150 and follows the stick again at 149, while direction
  // follows it throughout.
  weapon->Cooldown = 160;
  stick(0, Vec2{0, 1});
  w.stepFrame();  // Cooldown 159
  EXPECT_EQ(weapon->Power, Vec2(1, 0));
  EXPECT_EQ(weapon->direction, Vec2(0, 1));
  steps(9);  // Cooldown 150
  EXPECT_EQ(weapon->Power, Vec2(1, 0));
  w.stepFrame();  // Cooldown 149
  EXPECT_EQ(weapon->Power, Vec2(0, 1));
}

}  // namespace
}  // namespace fm
