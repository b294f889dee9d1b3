// The steering point and the two charged moves, on a bare steering point
// and body floating without gravity.
#include <gtest/gtest.h>

#include <cmath>

#include "fighter/bouclier_ability.h"
#include "fighter/destroy_in_time.h"
#include "fighter/player_direction.h"
#include "fighter_fixture.h"

namespace fm {
namespace {

// Switches for the world that Steering builds. The defaults give a blue fighter with bubble and
// charge bar and no game settings.
struct SteeringSetup {
  bool red = false;
  bool bar = true;
  bool shield = true;
  // onePlayer and leftUser have an effect only when this is set, since they are written into the
  // settings object.
  bool settings = false;
  bool onePlayer = false;
  bool leftUser = false;
  bool aiMaster = false;
};

// A steering point and a body that float where they are put, the bubble
// and the charge bar; nothing touches anything.
struct Steering {
  World w;
  testing::Arena arena;
  GameManager* settings = nullptr;
  GameObject* bout = nullptr;
  PlayerDirection* pd = nullptr;
  Rigidbody* point = nullptr;
  Rigidbody* chest = nullptr;
  GameObject* shield = nullptr;
  Sprite* bar = nullptr;

  // Builds everything inside one scene load and adds the steering component last, once the objects
  // it refers to exist. Without a bubble or a bar the matching reference is null.
  explicit Steering(SteeringSetup s = {}) {
    testing::buildScene(w, [&](World& world) {
      arena = testing::buildArena(world);
      if (s.settings) {
        settings = &testing::buildSettings(world);
        settings->OnePlayer = s.onePlayer;
        settings->LeftUser = s.leftUser;
      }
      bout = &world.create("bout");
      point = &floating(*bout, {0, 5}, 0.5f);
      GameObject& body = world.create("Corps");
      // Far from the steering point, so the two never touch. The mass of 5 turns the jump's
      // impulse of 175 into a speed of 35.
      chest = &floating(body, {-40, 40}, 5.0f);
      if (s.shield) {
        shield = &world.create("Shield");
        shield->setPosition(Vec3(30, 30, 0));
        auto& bubble = shield->add<BouclierAbility>();
        bubble.sizeMax = 6.0f;
        bubble.growFactor = 0.5f;
        // 140 steps and a sizeMax of 6 are the full values, which a recharge brings back later.
        shield->add<DestroyInTime>().timeToDesactive = 140;
        shield->setActive(false);
      }
      if (s.bar) {
        GameObject& b = world.create("Barre");
        bar = &b.add<Sprite>();
      }
      pd = &bout->add<PlayerDirection>();
      pd->speed = 5.0f;
      pd->rb = Ref<Rigidbody>(point);
      pd->leftJoystick = Ref<Joystick>(arena.left->get<Joystick>());
      pd->rightJoystick = Ref<Joystick>(arena.right->get<Joystick>());
      pd->PlayerOneOrTwo = s.red;
      pd->RelativeCorpsPoint = Ref<Rigidbody>(chest);
      pd->Shield = ObjectRef(shield);
      pd->AbilityBarre = Ref<Sprite>(bar);
      pd->AiMaster = s.aiMaster;
    });
  }

  static Rigidbody& floating(GameObject& o, Vec2 at, float mass) {
    o.setPosition(Vec3(at, 0));
    o.setLayer(8);
    auto& rb = o.add<Rigidbody>();
    rb.setGravityScale(0.0f);
    rb.setDrag(0.0f);
    rb.setAngularDrag(0.0f);
    rb.setMass(mass);
    o.add<CircleCollider>().setRadius(0.1f);
    return rb;
  }

  int side() const { return pd->PlayerOneOrTwo ? 1 : 0; }
  // Without a side the fighter's own joystick is moved; an empty value lets the stick go.
  void stick(std::optional<Vec2> v, int s = -1) {
    w.services().input.forceStick(s < 0 ? side() : s, v);
  }
  // One step with the feet just landed (the ground window kept open).
  void groundStep() {
    // The window runs down by one each step, so it is refilled before every step to stay open.
    pd->ColTime = 100;
    w.stepFrame();
  }
  void groundSteps(int n) {
    for (int i = 0; i < n; ++i) groundStep();
  }
  // Counts the clip over the whole life of the world; the log is not cleared between calls, so
  // tests compare running totals.
  int played(Clip c) {
    int n = 0;
    for (auto& p : w.services().audio->played())
      if (p.clip == c) ++n;
    return n;
  }
};

struct DeflectionCase {
  Vec2 stick;
  Vec2 perStep;  // at speed 5 and 0.02 s steps
};

class Deflection : public ::testing::TestWithParam<DeflectionCase> {};

TEST_P(Deflection, SteersAtFullSpeedWhateverTheDeflection) {
  Steering s;
  s.groundStep();  // opens the upward window
  s.stick(GetParam().stick);
  const Vec2 before = s.point->position();
  s.groundStep();
  const Vec2 moved = s.point->position() - before;
  EXPECT_NEAR(moved.x, GetParam().perStep.x, 1e-4f);
  EXPECT_NEAR(moved.y, GetParam().perStep.y, 1e-4f);
}

// Even -0.002 steers at full speed, so there is no dead zone at that size; an exact zero has no
// direction and moves nothing.
INSTANTIATE_TEST_SUITE_P(Sticks, Deflection,
                         ::testing::Values(DeflectionCase{{0.01f, 0}, {0.1f, 0}},
                                           DeflectionCase{{0.25f, 0}, {0.1f, 0}},
                                           DeflectionCase{{-0.002f, 0}, {-0.1f, 0}},
                                           DeflectionCase{{0.1f, 0.1f}, {0.0707107f, 0.0707107f}},
                                           DeflectionCase{{0, -0.2f}, {0, -0.1f}},
                                           DeflectionCase{{0, 0}, {0, 0}}));

TEST(Steering, UpwardSteeringLastsAHundredStepsAfterLanding) {
  Steering s;
  s.stick(Vec2(0.1f, 0.1f));
  s.pd->ColTime = 100;  // the feet touch once
  int rising = 0;
  // The window is opened once and not refilled, so of the 130 steps the first 100 rise and the
  // last 30 go sideways only.
  for (int i = 0; i < 130; ++i) {
    const Vec2 before = s.point->position();
    s.w.stepFrame();
    const Vec2 moved = s.point->position() - before;
    EXPECT_GT(moved.x, 0.0f);
    if (moved.y > 1e-4f) ++rising;
  }
  EXPECT_EQ(rising, 100);
  // Once the window has run out, the upward part of the steering is held at zero.
  EXPECT_EQ(s.pd->DirectionHaut, 0.0f);
  // Sideways and down still work in the air.
  s.stick(Vec2(0.1f, -0.1f));
  const Vec2 before = s.point->position();
  s.w.stepFrame();
  EXPECT_LT(s.point->position().y, before.y - 0.05f);
}

struct JumpCase {
  Vec2 stick;
};
class PowerJump : public ::testing::TestWithParam<JumpCase> {};

// The charge counts 44 steps without touching the body, and the 45th gives the impulse and sets
// the count back to 0. A stick at (0.1, 0.2) has the direction (0.447, 0.894), so the body gets
// about (15.7, 31.3).
TEST_P(PowerJump, FortyFiveStepsUpGiveOneImpulseOf175PerUnit) {
  Steering s;
  s.groundStep();
  s.stick(GetParam().stick);
  s.groundSteps(44);
  EXPECT_EQ(s.chest->velocity(), Vec2(0, 0));
  EXPECT_EQ(s.pd->AbilityControl, 44);
  s.groundStep();
  const Vec2 aim = GetParam().stick.normalized();
  const Vec2 expected = aim * (175.0f / 5.0f);  // body of 5 kg
  EXPECT_NEAR(s.chest->velocity().x, expected.x, 1e-2f);
  EXPECT_NEAR(s.chest->velocity().y, expected.y, 1e-2f);
  EXPECT_EQ(s.pd->AbilityControl, 0);
  EXPECT_EQ(s.played(Clip::Jump), 1);
  // Holding on charges the next one from zero.
  s.groundSteps(44);
  EXPECT_EQ(s.played(Clip::Jump), 1);
  s.groundStep();
  EXPECT_EQ(s.played(Clip::Jump), 2);
  // With no gravity or drag the first speed is still there, so the second impulse doubles it.
  EXPECT_NEAR(s.chest->velocity().y, expected.y * 2, 2e-2f);
}

INSTANTIATE_TEST_SUITE_P(Aims, PowerJump,
                         ::testing::Values(JumpCase{{0, 0.25f}}, JumpCase{{0.1f, 0.2f}},
                                           JumpCase{{-0.05f, 0.2f}}));

TEST(Steering, BetweenTheJumpAndBlockZonesNothingCharges) {
  for (Vec2 stick : {Vec2(0.25f, 0.15f), Vec2(0.25f, -0.2f), Vec2(0.25f, 0.0f)}) {
    Steering s;
    s.groundStep();
    s.stick(stick);
    // 100 steps are more than twice the 45 a move needs, so a slow charge would show as well.
    s.groundSteps(100);
    EXPECT_EQ(s.pd->AbilityControl, 0);
    EXPECT_EQ(s.chest->velocity(), Vec2(0, 0));
    EXPECT_FALSE(s.shield->activeSelf());
  }
}

// Steps of the window left at the first held step: charging needs 31 or
// more, so a window of 75 allows exactly 45 charging steps and 74 one less.
TEST(Steering, ChargingNeedsARecentLanding) {
  for (int window : {74, 75}) {
    Steering s;
    // One more than the window, because the step before the stick is held uses one up.
    s.pd->ColTime = window + 1;
    s.w.stepFrame();
    s.stick(Vec2(0, 0.25f));
    int maxCharge = 0;
    // The highest count is kept, since the final one may have been reset. From 74 down to 31 there
    // are 44 steps, one short of a jump.
    for (int i = 0; i < 80; ++i) {
      s.w.stepFrame();
      maxCharge = std::max(maxCharge, s.pd->AbilityControl);
    }
    EXPECT_EQ(s.played(Clip::Jump), window == 75 ? 1 : 0) << window;
    if (window == 74) {
      EXPECT_EQ(maxCharge, 44);
    }
  }
}

// The fill is the count divided by 41 for a jump and by 61 for a block. Twenty steps upward give
// 20 / 41, about 0.488, as opacity, and a width of 3 times that, about 1.46, while the height
// stays at 0.27.
TEST(Steering, ChargeBarFillsAndHides) {
  Steering s;
  s.groundStep();
  s.stick(Vec2(0, 0.25f));
  s.groundSteps(20);
  EXPECT_NEAR(s.pd->lol, 20.0f / 41.0f, 1e-5f);
  EXPECT_NEAR(s.bar->color.a, 20.0f / 41.0f, 1e-5f);
  EXPECT_NEAR(s.bar->object().localScale().x, 3.0f * 20.0f / 41.0f, 1e-5f);
  EXPECT_NEAR(s.bar->object().localScale().y, 0.27f, 1e-6f);
  s.stick(Vec2(0, -0.25f));
  s.groundSteps(2);  // straight from up to down: the count goes on
  // The count of 20 is carried over and only the divisor changes, so the bar drops from 0.488 to
  // 0.361 although the charge went on.
  EXPECT_NEAR(s.pd->lol, 22.0f / 61.0f, 1e-5f);
  s.stick(Vec2(0.25f, 0));
  s.groundStep();  // leaving both zones restarts it
  EXPECT_EQ(s.pd->AbilityControl, 0);
  s.stick(Vec2(0, -0.25f));
  s.groundSteps(2);
  EXPECT_NEAR(s.pd->lol, 2.0f / 61.0f, 1e-5f);
  // Letting go both fades the bar out and shrinks it to nothing.
  s.stick(std::nullopt);
  s.groundStep();
  EXPECT_EQ(s.bar->color.a, 0.0f);
  EXPECT_EQ(s.bar->object().localScale(), Vec3(0, 0, 0));
}

// AbilityBarre is null here, so this covers the charging path with nothing to draw on.
TEST(Steering, WithoutAChargeBarTheMovesStillCharge) {
  Steering s({.bar = false});
  s.groundStep();
  s.stick(Vec2(0, 0.25f));
  s.groundSteps(45);
  EXPECT_EQ(s.played(Clip::Jump), 1);
  EXPECT_GT(s.chest->velocity().y, 30.0f);
}

struct BlockCase {
  int life;
  float size;
  // Whether this block plays the sound.
  bool sound;
};

// Each block divides the bubble's life and sizeMax by 1.4, and the life is cut to a whole number:
// 140, 100, 71, 50, 35, 25. The next block comes 45 steps later, sooner than the 100 hidden steps
// of a recharge, so the losses add up.
TEST(Blocking, EachBlockWithoutRechargeIsShorterAndSmaller) {
  Steering s;
  auto* life = s.shield->get<DestroyInTime>();
  auto* bubble = s.shield->get<BouclierAbility>();
  s.groundStep();
  s.stick(Vec2(0, -0.25f));
  const BlockCase expected[] = {{100, 6 / 1.4f, true},
                                {71, 6 / 1.4f / 1.4f, true},
                                {50, 6 / 1.4f / 1.4f / 1.4f, true},
                                {35, 6 / 1.4f / 1.4f / 1.4f / 1.4f, true},
                                {25, 6 / 1.4f / 1.4f / 1.4f / 1.4f / 1.4f, false}};
  int sounds = 0;
  for (const BlockCase& c : expected) {
    s.groundSteps(44);
    s.chest->setVelocity({});
    s.groundStep();
    ASSERT_TRUE(s.shield->activeSelf());
    EXPECT_EQ(life->timeToDesactive, c.life);
    EXPECT_NEAR(bubble->sizeMax, c.size, 1e-4f);
    // A block empties the recharge count, so the next recharge starts from zero.
    EXPECT_EQ(s.pd->ShieldIntensity, 0);
    EXPECT_EQ(s.pd->timeShield, 9);  // set to 10, first held step done
    // The bubble was set up at (30, 30), so the block itself has to bring it to the body.
    EXPECT_LT(distance(s.shield->position().xy(), s.chest->position()), 1e-4f);
    // The log keeps earlier blocks, so the expected number is a running total; the fifth block
    // adds nothing to it.
    if (c.sound) ++sounds;
    EXPECT_EQ(s.played(Clip::Block), sounds);
  }
}

TEST(Blocking, TheBubbleLastsItsLifeThenRechargesInAHundredHiddenSteps) {
  Steering s;
  auto* life = s.shield->get<DestroyInTime>();
  auto* bubble = s.shield->get<BouclierAbility>();
  s.groundStep();
  s.stick(Vec2(0, -0.25f));
  s.groundSteps(45);
  // The stick is let go so that no second block charges while the steps are counted.
  s.stick(std::nullopt);
  ASSERT_TRUE(s.shield->activeSelf());
  int shownSteps = 1;  // the block step
  while (s.shield->activeSelf() && shownSteps < 500) {
    s.groundStep();
    ++shownSteps;
  }
  EXPECT_EQ(shownSteps, 100);  // the block step and the 99 after it
  // The life still has its reduced value here and after the 99th hidden step, which changes
  // nothing but the count. The 100th brings back life and size together.
  s.groundSteps(98);
  EXPECT_EQ(life->timeToDesactive, 100);
  s.groundStep();
  EXPECT_EQ(s.pd->ShieldIntensity, 99);
  EXPECT_NEAR(bubble->sizeMax, 6 / 1.4f, 1e-4f);
  s.groundStep();
  EXPECT_EQ(life->timeToDesactive, 140);
  EXPECT_EQ(bubble->sizeMax, 6.0f);
}

// ShieldIntensity starts at 40, so 60 hidden steps take it to 100, where a later recharge needs
// the full 100. The values 7 and 1 are set by hand to make the restoring visible.
TEST(Blocking, TheFirstRechargeTakesSixtyHiddenSteps) {
  Steering s;
  s.shield->get<DestroyInTime>()->timeToDesactive = 7;
  s.shield->get<BouclierAbility>()->sizeMax = 1.0f;
  s.groundSteps(59);
  EXPECT_EQ(s.shield->get<DestroyInTime>()->timeToDesactive, 7);
  s.groundStep();
  EXPECT_EQ(s.shield->get<DestroyInTime>()->timeToDesactive, 140);
  EXPECT_EQ(s.shield->get<BouclierAbility>()->sizeMax, 6.0f);
}

TEST(Blocking, TheBodyIsHeldForNineOfTheTenStepsAfterABlock) {
  Steering s;
  s.groundStep();
  s.stick(Vec2(0, -0.25f));
  s.groundSteps(44);
  std::vector<bool> held;
  for (int i = 0; i < 12; ++i) {
    // The body is given a speed before each step. It has no drag, so a speed of zero afterwards
    // means that the steering held it.
    s.chest->setVelocity({2, 0});
    s.groundStep();  // the first of these is the block step
    s.stick(std::nullopt);
    held.push_back(s.chest->velocity() == Vec2(0, 0));
  }
  // Eight steps in a row are held, counting the block step, then one is free, the next is held
  // again, and from there on the body is free.
  const std::vector<bool> expected = {true, true, true,  true, true,  true,
                                      true, true, false, true, false, false};
  EXPECT_EQ(held, expected);
}

TEST(Steering, AStunnedArmIsNotSteeredUntilTheStunWearsOff) {
  Steering s;
  s.stick(Vec2(0.25f, 0));
  s.pd->stunBras = 100.0f;
  int frozen = 0;
  // Stops at the first step that moves the point; the limit of 20 ends the loop if the stun never
  // wears off.
  for (int i = 0; i < 20; ++i) {
    const Vec2 before = s.point->position();
    s.groundStep();
    if (distance(s.point->position(), before) < 1e-6f)
      ++frozen;
    else
      break;
  }
  EXPECT_EQ(frozen, 13);  // 100 / 1.4^14 < 1: the 14th step moves
}

TEST(Steering, AStunKeepsTheReleaseFlagUntilTheArmMovesAgain) {
  Steering s;
  s.stick(Vec2(0.25f, 0));
  // The stun is divided by 1.4 before it is tested against 1: the first step leaves 1.07 and the
  // arm stays still, the second leaves 0.77 and it moves.
  s.pd->stunBras = 1.5f;
  // Cleared by hand, so that a return to 1 can only come from the steering step itself.
  s.pd->ability = 0.0f;
  s.groundStep();  // 1.5 / 1.4 > 1: no steering
  EXPECT_EQ(s.pd->direction, Vec2(0, 0));
  EXPECT_EQ(s.pd->ability, 0.0f);
  s.groundStep();
  EXPECT_EQ(s.pd->ability, 1.0f);
}

struct StickChoice {
  SteeringSetup setup;
  int side;  // the joystick that steers
};
class WhichStick : public ::testing::TestWithParam<StickChoice> {};

// Moves the wrong stick first and alone; if both were moved at once, a fighter listening to the
// other joystick would pass unnoticed.
TEST_P(WhichStick, EachFighterReadsItsOwnJoystick) {
  Steering s(GetParam().setup);
  s.groundStep();
  s.stick(Vec2(0.2f, 0), 1 - GetParam().side);
  s.groundStep();
  EXPECT_EQ(s.pd->direction, Vec2(0, 0)) << "the other stick must not steer";
  s.stick(Vec2(0.2f, 0), GetParam().side);
  s.groundStep();
  EXPECT_EQ(s.pd->direction, Vec2(1, 0));
  EXPECT_FALSE(s.pd->AI);
}

// With two players blue reads joystick 0 and red joystick 1. In one-player mode blue reads
// joystick 1, unless leftUser gives it back joystick 0.
INSTANTIATE_TEST_SUITE_P(
    Modes, WhichStick,
    ::testing::Values(StickChoice{{.red = false}, 0}, StickChoice{{.red = true}, 1},
                      StickChoice{{.red = false, .settings = true, .onePlayer = true}, 1},
                      StickChoice{
                          {.red = false, .settings = true, .onePlayer = true, .leftUser = true}, 0},
                      StickChoice{{.red = true, .settings = true, .onePlayer = false}, 1}));

// AI is read without a step, so it has to be decided while the scene loads. In one-player mode the
// red side gets it and the blue side does not; aiMaster turns it on for blue with or without a
// settings object.
TEST(Steering, TheComputerTakesRedInOnePlayerAndWhereverItIsForced) {
  EXPECT_TRUE(Steering({.red = true, .settings = true, .onePlayer = true}).pd->AI);
  EXPECT_FALSE(Steering({.red = false, .settings = true, .onePlayer = true}).pd->AI);
  EXPECT_TRUE(Steering({.red = false, .settings = true, .aiMaster = true}).pd->AI);
  EXPECT_TRUE(Steering({.red = false, .aiMaster = true}).pd->AI);
}

TEST(Steering, CreationDefaults) {
  Steering s;
  EXPECT_EQ(s.pd->ShieldIntensity, 40);
  EXPECT_EQ(s.pd->PauseCherche, 1.0f);
  EXPECT_EQ(s.pd->ability, 1.0f);
  // The setup never assigns the audio source; the component finds the arena's by itself.
  EXPECT_EQ(s.pd->source.get(), s.arena.sound->get<AudioSource>());
}

}  // namespace
}  // namespace fm
