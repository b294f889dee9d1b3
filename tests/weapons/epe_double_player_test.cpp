// The stand-alone two-stick sword: inert until switched on except for
// its contacts, steered by its own stick, the gauge that fires from −3.1,
// its stun and its pushes by what it strikes.
#include "weapons/melee/epe_double_player.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/render.h"
#include "weapons/melee/epe_double_player_rig.h"
#include "weapons/weapon_bench.h"

namespace fm {
namespace {

constexpr float kStep = 0.02f;

// Holds one sword wired by hand, without the template, so each test controls every number. The
// sword is rebuilt by build(), which overwrites these pointers; a test that builds twice destroys
// the earlier sword first.
class EpeDoublePlayerTest : public testing_bench::WeaponBench {
 protected:
  EpeDoublePlayer* sword = nullptr;
  Rigidbody* body = nullptr;
  GameObject* spark = nullptr;
  GameObject* gaz = nullptr;

  // Adds and fills in the sword while its object is hidden, and shows it only at the end, so that
  // it never runs with half its references set.
  void build(bool red = false, bool active = true) {
    GameObject& o = hiddenObject(red ? "EpeDoublePlayer2" : "EpeDoublePlayer1");
    body = &freeBody(o);
    auto& line = w.create("SwordCharge", &o).add<LineRenderer>();
    line.setPointCount(2);
    line.startColor = {0.3f, 0.6f, 1.0f, 1.0f};
    spark = &w.create("Etincelle", &o);
    spark->setActive(false);
    gaz = &w.create("Gaz", &o);
    gaz->setActive(false);
    sword = &o.add<EpeDoublePlayer>();
    sword->active = active;
    sword->PlayerOneOrTwo = red;
    sword->rbSword = body;
    sword->speed = 5.0f;
    sword->speed2 = 10.0f;
    sword->chocpower = 2.0f;
    sword->SwordCharge = &line;
    sword->collision = spark;
    sword->Gaz = gaz;
    sword->leftJoystick = left;
    sword->rightJoystick = right;
    o.setActive(true);
  }
  // Runs until the gauge first reaches −3.1 or below, warmed up.
  void chargeToFiringLevel() {
    // Two conditions must hold together: the gauge level and the warm-up count above 101. At −0.3
    // a charge, ten charges give −3.0, still short, and the eleventh gives −3.3, which passes. The
    // bound of 600 frames ends the wait if the level never comes.
    for (int i = 0; i < 600 && !(sword->Propulsion <= -3.1f && sword->timeFirsAtt > 101); ++i)
      w.stepFrame();
    ASSERT_LE(sword->Propulsion, -3.1f);
  }
  // Makes up a contact with a chosen speed and point, to be handed straight to onContactBegin. It
  // also changes the other object's tag for good, so one body can play several roles in turn.
  Contact hit(const char* tag, Vec2 relative, Rigidbody* other, Vec2 point) {
    GameObject& o = other->object();
    o.setTag(tag);
    Contact c;
    c.otherObject = &o;
    c.otherBody = other;
    c.relativeVelocity = relative;
    c.points = {point};
    return c;
  }
};

TEST_F(EpeDoublePlayerTest, SwitchedOffItNeitherSteersNorCharges) {
  build(false, /*active=*/false);
  stick(0, Vec2{0.25f, 0});
  // The stick is held for 300 steps, well past the warm-up, so a counter or gauge still at zero is
  // down to the switch and not to too short a wait.
  steps(300);
  EXPECT_EQ(sword->timeFirsAtt, 0);
  EXPECT_EQ(sword->Propulsion, 0.0f);
  EXPECT_EQ(body->position(), Vec2());
}

TEST_F(EpeDoublePlayerTest, EachPlayerSteersItWithTheirOwnStick) {
  struct Case {
    bool red;
    bool onePlayer;
    int side;
  };
  for (const Case& c :
       {Case{false, false, 0}, Case{false, true, 0}, Case{true, false, 1}, Case{true, true, 1}}) {
    SCOPED_TRACE(std::string(c.red ? "player 2" : "player 1") + (c.onePlayer ? " one" : ""));
    gm->OnePlayer = c.onePlayer;
    build(c.red);
    // The wrong stick points up and the right one will point sideways, so movement caused by the
    // wrong one could not pass for the expected result.
    stick(1 - c.side, Vec2{0, 0.25f});
    w.stepFrame();
    EXPECT_EQ(body->position(), Vec2()) << "the other stick does nothing";
    stick(c.side, Vec2{0.25f, 0});
    w.stepFrame();
    // One step at full speed: 5 × 0.02 = 0.1 to the right, although the stick is only at 0.25.
    EXPECT_NEAR(body->position().x, 5.0f * kStep, 1e-4f);
    stick(0, std::nullopt);
    stick(1, std::nullopt);
    // Both sticks are let go and the old sword destroyed, with a frame run after it, so the next
    // case starts with a single sword at rest.
    w.destroy(sword->object());
    w.stepFrame();
  }
}

TEST_F(EpeDoublePlayerTest, FiresFromMinusThreePointOneWithoutASoundEvenWithAFingerOnTheStick) {
  build();
  chargeToFiringLevel();
  EXPECT_GT(sword->Propulsion, -3.4f) << "the sword itself could not fire yet";
  stick(0, Vec2{0.25f, 0});
  w.stepFrame();
  ASSERT_TRUE(sword->PowerhitReady);
  // A zero vector is a finger resting at the centre, while nullopt is no finger at all. The shot
  // must go in the first case too.
  stick(0, Vec2{0, 0});  // back to the centre, the finger still on it
  w.stepFrame();
  EXPECT_EQ(sword->RecupHit, 100);
  EXPECT_TRUE(gaz->activeSelf());
  EXPECT_TRUE(w.services().audio->played().empty());
  // The dash moves it along twice the raw aim at speed2, not steered.
  const Vec2 before = body->position();
  w.stepFrame();
  // The aim of 0.25 doubled is 0.5, so a step covers 0.5 × 10 × 0.02 = 0.1. The stick is centred
  // by now, so steering cannot account for the movement.
  EXPECT_NEAR(body->position().x - before.x, 0.5f * 10.0f * kStep, 1e-4f);
}

TEST_F(EpeDoublePlayerTest, GaugeRefillsByThreeTenthsAndItNeverHoldsTheAimAfterADash) {
  build();
  float last = 0.0f;
  int calls = 0;
  while (calls < 3) {
    w.stepFrame();
    // Counts changes of the gauge instead of frames, so the test fixes the size of a charge
    // without fixing how often one comes.
    if (sword->Propulsion != last) {
      ++calls;
      EXPECT_NEAR(sword->Propulsion, -0.3f * static_cast<float>(calls), 1e-5f);
      last = sword->Propulsion;
    }
  }
  chargeToFiringLevel();
  stick(0, Vec2{0.25f, 0});
  steps(2);
  stick(0, std::nullopt);
  w.stepFrame();
  ASSERT_EQ(sword->RecupHit, 100);
  while (!sword->zeroAtteintGaz) w.stepFrame();
  while (sword->RecupHit > 0) w.stepFrame();
  stick(0, Vec2{0, 0.25f});
  w.stepFrame();
  EXPECT_TRUE(sword->zeroAtteintGaz);
  // The flag from the emptied gauge is still set here, yet one frame is enough to store the aim,
  // doubled from 0.25 to 0.5.
  EXPECT_EQ(sword->Powerhit, Vec2(0, 0.5f)) << "the aim is taken at once";
}

TEST_F(EpeDoublePlayerTest, AWeaponStunsItByItsRelativeSpeed) {
  build();
  GameObject& other = w.create("other");
  other.setPosition(Vec2{10, 10});  // out of reach: only the contacts given here count
  Rigidbody& ob = freeBody(other);
  struct Case {
    float speed;
    int stun;
  };
  // The values fit two thirds of the speed, rounded and capped at 70: 10 gives 6.7, so 7; 104
  // gives 69.3, so 69; 106 gives 70.7 and meets the cap. Since 30 follows 150 with no step
  // between, a weaker hit also replaces a longer stun.
  for (const Case& c : {Case{150, 70}, Case{30, 20}, Case{10, 7}, Case{106, 70}, Case{104, 69}}) {
    sword->onContactBegin(hit("arme", {c.speed, 0}, &ob, {1, 0}));
    EXPECT_EQ(sword->choctime, c.stun) << "speed " << c.speed;
  }
  // Stunned: no steering until the stun is over.
  sword->choctime = 3;
  stick(0, Vec2{0.25f, 0});
  steps(3);
  EXPECT_EQ(body->position(), Vec2());
  w.stepFrame();
  EXPECT_GT(body->position().x, 0.0f);
}

TEST_F(EpeDoublePlayerTest, WhatItStrikesIsPushedByItsTag) {
  build();
  w.stepFrame();
  GameObject& other = w.create("other");
  other.setPosition(Vec2{10, 10});  // out of reach: only the contacts given here count
  Rigidbody& ob = freeBody(other, 1.0f);
  struct Case {
    const char* tag;
    float speed;
    bool sparkShown;
    Vec2 force;  // with the contact point at (2, 0) from the sword's centre
    bool sparks;
  };
  // The middle factor depends on the tag and the speed: for pointfaible 70 gives 10 and 14 gives
  // 2, a seventh; for membre 30 gives 7.5, a quarter. A force of 40 on a mass of 1 then leaves 40
  // × 0.02 = 0.8 of velocity after a step.
  const Case cases[] = {
      {"arme", 30, false, {30 + 2, 0}, true},   // normalised × (|v| + chocpower)
      {"arme", 10, false, {10 + 2, 0}, false},  // too slow to spark
      {"pointfaible", 70, false, {2 * 10 * 2, 0}, true},
      {"pointfaible", 14, false, {2 * 2 * 2, 0}, false},
      {"membre", 30, false, {2 * 7.5f * 2, 0}, true},
      {"membre", 30, true, {2 * 3.75f * 2, 0}, false},  // the spark already shown halves it
      {"tete", 20, false, {2 * 8.5f * 2, 0}, true},
      {"Untagged", 50, false, {0, 0}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.tag) + " at " + std::to_string(c.speed));
    // One sword and one body serve all the cases, so the spark, the velocity and the stun are
    // reset each time; otherwise a push would add to the one before it.
    spark->setActive(c.sparkShown);
    ob.setVelocity({});
    sword->choctime = 0;
    sword->onContactBegin(hit(c.tag, {c.speed, 0}, &ob, {2, 0}));
    EXPECT_EQ(spark->activeSelf(), c.sparks || c.sparkShown);
    w.fixedStep();
    EXPECT_NEAR(ob.velocity().x, c.force.x * kStep, 1e-3f);
    EXPECT_EQ(sword->rbautre.get(), &ob);
    EXPECT_EQ(sword->choctime > 0, std::string(c.tag) == "arme") << "only a weapon stuns it";
  }
}

TEST_F(EpeDoublePlayerTest, TheTemplateSteersAndCharges) {
  WeaponMount m;
  m.leftJoystick = &left->object();
  m.rightJoystick = &right->object();
  GameObject& o = buildEpeDoublePlayer(w, m, {2, 3});
  auto* s = o.get<EpeDoublePlayer>();
  ASSERT_NE(s, nullptr);
  EXPECT_TRUE(s->active);
  EXPECT_EQ(o.layer(), 9);
  stick(0, Vec2{0, 0.25f});
  steps(200);
  // It starts at height 3, so it must have climbed more than five units under its own stick.
  EXPECT_GT(o.position().y, 3.0f + 5.0f);
  EXPECT_LT(s->Propulsion, -1.0f);
}

}  // namespace
}  // namespace fm
