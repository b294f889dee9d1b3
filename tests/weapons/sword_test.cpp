// The sword on a tiny scene: the settings, both joysticks driven through
// the forced sticks, two legs, the sword's body with its charge line and
// dash effect, and for the red copy the red steering point "bout2".
#include "weapons/melee/sword.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

#include "fighter/jambe.h"
#include "fighter/player_direction.h"
#include "platform/fields.h"
#include "platform/joystick.h"
#include "platform/physics.h"
#include "platform/render.h"
#include "platform/services.h"
#include "settings/game_manager.h"

namespace fm {
namespace {

constexpr float kStep = 0.02f;
constexpr float kSpeed2 = 10.0f;
constexpr Color kBase{0.2f, 0.8f, 1.0f, 1.0f};
constexpr Clip kDashSound = Clip::Laser;

class SwordTest : public ::testing::Test {
 protected:
  World w;
  GameManager* gm = nullptr;
  Joystick* left = nullptr;
  Joystick* right = nullptr;
  Jambe* leg1 = nullptr;
  Jambe* leg2 = nullptr;
  PlayerDirection* redSteering = nullptr;
  Sword* sword = nullptr;
  Rigidbody* body = nullptr;
  LineRenderer* line = nullptr;
  GameObject* gaz = nullptr;

  void SetUp() override {
    w.physics().setGravity({0, 0});
    gm = &w.create("GameManager").add<GameManager>();
    w.create("SoundEffect").add<AudioSource>();
    left = &w.create("Left Joystick").add<Joystick>();
    left->side = 0;
    right = &w.create("Right Joystick").add<Joystick>();
    right->side = 1;
    leg1 = &w.create("Jambe1").add<Jambe>();
    leg2 = &w.create("Jambe2").add<Jambe>();
    // The red steering point; its own step stays off so the test sets
    // what the computer decided.
    auto& bout2 = w.create("bout2");
    bout2.setActive(false);
    redSteering = &bout2.add<PlayerDirection>();
    redSteering->setEnabled(false);
    bout2.setActive(true);
  }

  // Builds the sword; `red` makes it the red copy.
  void build(bool red = false) {
    auto& o = w.create(red ? "Sword2" : "Sword1");
    o.setActive(false);
    body = &o.add<Rigidbody>();
    body->setBodyType(BodyType::Kinematic);
    auto& charge = w.create("SwordCharge", &o);
    line = &charge.add<LineRenderer>();
    line->useWorldSpace = false;
    line->setPointCount(2);
    line->startColor = kBase;
    gaz = &w.create("Gaz", &o);
    gaz->setActive(false);
    sword = &o.add<Sword>();
    sword->PlayerOneOrTwo = red;
    sword->leftJoystick = left;
    sword->rightJoystick = right;
    sword->rbSword = body;
    sword->speed2 = kSpeed2;
    sword->SwordCharge = line;
    sword->Gaz = gaz;
    sword->Jambe1 = &leg1->object();
    sword->Jambe2 = &leg2->object();
    sword->PowerAbility = kDashSound;
    o.setActive(true);
  }

  // Holds a stick: a vector, nullopt for no finger.
  void stick(int side, std::optional<Vec2> v) { w.services().input.forceStick(side, v); }
  void steps(int n) {
    for (int i = 0; i < n; ++i) w.stepFrame();
  }
  int dashSounds() {
    int n = 0;
    for (auto& p : w.services().audio->played()) n += p.clip == kDashSound;
    return n;
  }
  // Runs until the warm-up is over and the gauge sits exactly at full
  // (after the refill that sets an overshoot back).
  void charge() {
    for (int i = 0; i < 400 && !(sword->Propulsion == -3.4f && sword->timeFirsAtt > 101); ++i)
      w.stepFrame();
    ASSERT_EQ(sword->Propulsion, -3.4f);
  }
  // Pushes the stick, lets go, and returns after the firing step.
  void fire(Vec2 aim, int side = 0) {
    stick(side, aim);
    steps(3);
    ASSERT_TRUE(sword->PowerhitReady);
    stick(side, std::nullopt);
    w.stepFrame();
  }
};

TEST_F(SwordTest, CannotArmDuringTheFirstHundredSteps) {
  build();
  stick(0, Vec2{1, 0});
  // The rule is checked before the step is counted: the 102nd step arms.
  for (int i = 1; i <= 101; ++i) {
    w.stepFrame();
    ASSERT_FALSE(sword->PowerhitReady) << "step " << i;
  }
  w.stepFrame();
  EXPECT_TRUE(sword->PowerhitReady);
}

TEST_F(SwordTest, ReleaseFiresTheDashAlongTheLastAim) {
  build();
  charge();
  stick(0, Vec2{1, 0});
  w.stepFrame();
  ASSERT_TRUE(sword->PowerhitReady);
  EXPECT_EQ(sword->RecupHit, 0);
  stick(0, std::nullopt);
  w.stepFrame();
  EXPECT_FALSE(sword->PowerhitReady);
  EXPECT_FALSE(sword->directionChosen);
  EXPECT_EQ(sword->RecupHit, 100);
  EXPECT_TRUE(gaz->activeSelf());
  EXPECT_EQ(line->startColor, Color(0, 0, 0, 1));
  EXPECT_EQ(dashSounds(), 1);
  // Twice the raw aim of a full push (the stick reports at most 0.25).
  EXPECT_EQ(sword->Powerhit, Vec2(0.5f, 0.0f));
  EXPECT_FLOAT_EQ(sword->direction.x, 0.12f);
}

TEST_F(SwordTest, AFingerHoldingTheCentreDoesNotFire) {
  build();
  charge();
  stick(0, Vec2{0, -1});
  w.stepFrame();
  ASSERT_TRUE(sword->PowerhitReady);
  stick(0, Vec2{0, 0});  // finger still on the stick, at the centre
  steps(20);
  EXPECT_TRUE(sword->PowerhitReady);
  EXPECT_EQ(sword->RecupHit, 0);
  EXPECT_EQ(dashSounds(), 0);
  stick(0, std::nullopt);
  w.stepFrame();
  EXPECT_EQ(sword->RecupHit, 100);
  EXPECT_EQ(dashSounds(), 1);
}

TEST_F(SwordTest, ReleaseWithoutAFullGaugeOnlyCancelsTheArming) {
  build();
  steps(150);  // warmed up, gauge about half full
  ASSERT_GT(sword->Propulsion, -3.4f);
  stick(0, Vec2{1, 0});
  w.stepFrame();
  ASSERT_TRUE(sword->PowerhitReady);
  stick(0, std::nullopt);
  w.stepFrame();
  EXPECT_FALSE(sword->PowerhitReady);
  EXPECT_EQ(sword->RecupHit, 0);
  EXPECT_EQ(sword->direction, Vec2());
  EXPECT_FALSE(gaz->activeSelf());
  EXPECT_EQ(dashSounds(), 0);
  EXPECT_EQ(line->startColor, kBase);
}

TEST_F(SwordTest, ReleasingWhileNotArmedChangesNothing) {
  build();
  charge();
  stick(0, std::nullopt);
  steps(5);
  EXPECT_FALSE(sword->PowerhitReady);
  EXPECT_EQ(sword->RecupHit, 0);
  EXPECT_EQ(dashSounds(), 0);
}

TEST_F(SwordTest, GaugeRefillsAfterSevenTenthsThenEveryFourTenths) {
  build();
  std::vector<double> calls;
  float last = sword->Propulsion;
  while (w.time().gameTime < 5.0) {
    w.stepFrame();
    if (sword->Propulsion != last) calls.push_back(w.time().gameTime);
    // The charge line's second point follows the gauge.
    ASSERT_FLOAT_EQ(line->point(1).y, sword->Propulsion);
    ASSERT_EQ(line->point(1).x, 0.0f);
    last = sword->Propulsion;
    if (calls.size() == 9) {
      EXPECT_GT(sword->Propulsion, -3.4f);
    }
    if (calls.size() == 10) {
      EXPECT_LE(sword->Propulsion, -3.4f);
    }
  }
  ASSERT_GE(calls.size(), 11u);
  EXPECT_NEAR(calls[0], 0.7, kStep);
  for (size_t i = 1; i < 10; ++i) EXPECT_NEAR(calls[i] - calls[i - 1], 0.4, kStep);
  // Full after ten calls, 4.3 s after creation; the overshoot is set back.
  EXPECT_NEAR(calls[9], 4.3, kStep);
  EXPECT_FLOAT_EQ(sword->Propulsion, -3.4f);
}

TEST_F(SwordTest, DashMovesAtTwiceTheRawAimTimesSpeedUntilTheGaugeIsSpent) {
  build();
  charge();
  fire(Vec2{1, 0});
  ASSERT_EQ(sword->RecupHit, 100);
  int moving = 0;
  int refills = 0;
  float lastGauge = sword->Propulsion;
  while (sword->RecupHit > 0) {
    Vec2 before = body->position();
    w.stepFrame();
    Vec2 moved = body->position() - before;
    if (moved.x > 0.0f) {
      ++moving;
      EXPECT_NEAR(moved.x, 2.0f * 0.25f * kSpeed2 * kStep, 1e-4f);
      EXPECT_NEAR(moved.y, 0.0f, 1e-5f);
      // Each refill during the dash takes 0.35 off and the step adds 0.07.
      if (sword->Propulsion < lastGauge) ++refills;
    } else {
      EXPECT_EQ(moved, Vec2());
    }
    lastGauge = sword->Propulsion;
    if (sword->zeroAtteintGaz) break;
  }
  EXPECT_TRUE(sword->zeroAtteintGaz);
  EXPECT_FALSE(gaz->activeSelf());
  EXPECT_EQ(sword->Powerhit, Vec2());
  EXPECT_GE(moving, 49);
  EXPECT_EQ(moving, 49 + 5 * refills);
  // Once the gauge is spent the sword stays put for the rest of the timer.
  Vec2 stopped = body->position();
  while (sword->RecupHit > 0) w.stepFrame();
  EXPECT_EQ(body->position(), stopped);
}

TEST_F(SwordTest, StickIsIgnoredForSeventyOneStepsAfterFiring) {
  build();
  charge();
  fire(Vec2{1, 0});
  stick(0, Vec2{-1, 0});
  for (int i = 1; i <= 71; ++i) {
    w.stepFrame();
    ASSERT_GE(sword->direction.x, 0.0f) << "step " << i;
    ASSERT_GE(sword->Powerhit.x, 0.0f) << "step " << i;
  }
  w.stepFrame();
  EXPECT_EQ(sword->direction, Vec2(-1, 0));
}

TEST_F(SwordTest, LegsGetTheDashThenNothingUntilTheGaugeRefillsPastMinusThreePointOne) {
  build();
  charge();
  fire(Vec2{1, 0});
  w.stepFrame();
  // The legs take last step's Powerhit at the start of every step.
  EXPECT_EQ(leg1->WeaponMoove, Vec2(0.5f, 0));
  EXPECT_EQ(leg2->WeaponMoove, Vec2(0.5f, 0));
  while (!sword->zeroAtteintGaz) w.stepFrame();
  stick(0, Vec2{1, 0});
  // While the dash timer still runs, each step adds its 0.07 back, so the
  // refill only gets going once the timer is out.
  while (sword->RecupHit > 0) {
    w.stepFrame();
    ASSERT_EQ(leg1->WeaponMoove, Vec2());
  }
  int refills = 0;
  float lastGauge = sword->Propulsion;
  bool passed = false;  // the gauge went past the hold level last step
  for (int i = 0; i < 400; ++i) {
    w.stepFrame();
    if (passed) break;
    ASSERT_EQ(leg1->WeaponMoove, Vec2()) << "gauge " << sword->Propulsion;
    ASSERT_EQ(leg2->WeaponMoove, Vec2());
    if (sword->Propulsion < lastGauge) ++refills;
    lastGauge = sword->Propulsion;
    passed = sword->Propulsion <= -3.1f;
  }
  // Nine refills take the gauge past −3.1: the next step takes the aim
  // again, and the legs get it at the start of the step after.
  EXPECT_EQ(refills, 9);
  EXPECT_EQ(sword->Powerhit, Vec2(0.5f, 0));
  w.stepFrame();
  EXPECT_EQ(leg1->WeaponMoove, Vec2(0.5f, 0));
  EXPECT_EQ(leg2->WeaponMoove, Vec2(0.5f, 0));
  EXPECT_TRUE(sword->zeroAtteintGaz);
  // Refilled: the line gets its own colour back.
  while (sword->Propulsion > -3.4f) w.stepFrame();
  w.stepFrame();
  EXPECT_FALSE(sword->zeroAtteintGaz);
  EXPECT_EQ(line->startColor, kBase);
}

TEST_F(SwordTest, ComputerDrivenRedCopyFollowsTheRedSteering) {
  gm->OnePlayer = true;
  redSteering->AI = true;
  redSteering->direction = {0.6f, 0.8f};
  build(/*red=*/true);
  EXPECT_EQ(sword->DirPlayer.get(), redSteering);
  // A human finger on the right stick is not what the red copy reads.
  stick(1, Vec2{-1, 0});
  w.stepFrame();
  EXPECT_NEAR(sword->Powerhit.x, 0.6f * 0.25f * 2.0f, 1e-6f);
  EXPECT_NEAR(sword->Powerhit.y, 0.8f * 0.25f * 2.0f, 1e-6f);
  EXPECT_FALSE(sword->JoystickOnZero);
  charge();
  w.stepFrame();
  ASSERT_TRUE(sword->PowerhitReady);
  // The computer lets go: its direction drops to zero, and the finger on
  // the right stick does not hold the power back.
  redSteering->direction = {};
  w.stepFrame();
  EXPECT_EQ(sword->RecupHit, 100);
  EXPECT_FALSE(sword->JoystickOnZero);
  EXPECT_EQ(dashSounds(), 1);
}

TEST_F(SwordTest, AimSourceBySideAndMode) {
  struct Case {
    bool red;
    bool onePlayer;
    bool leftUser;
    int readSide;
  };
  const Case cases[] = {
      {false, false, false, 0}, {false, false, true, 0}, {false, true, true, 0},
      {false, true, false, 1},  {true, false, false, 1}, {true, false, true, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("red " + std::to_string(c.red) + " one player " + std::to_string(c.onePlayer) +
                 " left-handed " + std::to_string(c.leftUser));
    gm->OnePlayer = c.onePlayer;
    gm->LeftUser = c.leftUser;
    build(c.red);
    int other = 1 - c.readSide;
    // Only the other stick is pushed: the sword sees nothing.
    stick(other, Vec2{0, 1});
    stick(c.readSide, std::nullopt);
    w.stepFrame();
    EXPECT_EQ(sword->Powerhit, Vec2());
    EXPECT_FALSE(sword->JoystickOnZero);
    stick(c.readSide, Vec2{-1, 0});
    w.stepFrame();
    EXPECT_EQ(sword->Powerhit, Vec2(-0.5f, 0));
    EXPECT_TRUE(sword->JoystickOnZero);
    stick(0, std::nullopt);
    stick(1, std::nullopt);
    w.destroy(sword->object());
    w.stepFrame();
  }
}

TEST_F(SwordTest, SetUpFindsItsPartsAndTheRunnerCanTuneIt) {
  build();
  EXPECT_EQ(sword->Base, kBase);
  EXPECT_EQ(sword->Jambecode1.get(), leg1);
  EXPECT_EQ(sword->Jambecode2.get(), leg2);
  EXPECT_EQ(sword->DirPlayer.get(), nullptr);  // the blue copy has no steering to follow
  EXPECT_EQ(sword->source.get(), w.find("SoundEffect")->get<AudioSource>());
  EXPECT_EQ(sword->SkinChoose.get(), gm);
  // Scripts tune the scene values by name.
  Fields f;
  sword->describe(f);
  const FieldEntry* speed = f.find("speed2");
  ASSERT_NE(speed, nullptr);
  EXPECT_EQ(speed->set(Value(3.5f)), "");
  EXPECT_FLOAT_EQ(sword->speed2, 3.5f);
  const FieldEntry* sound = f.find("PowerAbility");
  ASSERT_NE(sound, nullptr);
  EXPECT_EQ(sound->set(Value("clash")), "");
  EXPECT_EQ(sword->PowerAbility, Clip::Clash);
  EXPECT_NE(sound->set(Value("NoSuchClip")), "");
}

}  // namespace
}  // namespace fm
