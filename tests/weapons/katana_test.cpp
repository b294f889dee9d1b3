// The katana on a tiny scene: the fire power's ten-fold handling for
// exactly 148 steps, the flames and the cue through a whole cooldown.
#include "weapons/melee/katana.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/render.h"
#include "weapons/weapon_bench.h"

namespace fm {
namespace {

constexpr float kStep = 0.02f;
constexpr float kManiment = 50.0f;

class KatanaTest : public testing_bench::WeaponBench {
 protected:
  katana* blade = nullptr;
  Rigidbody* body = nullptr;
  GameObject* fire = nullptr;
  Sprite* cue = nullptr;

  void build(bool red = false) {
    GameObject& o = hiddenObject(red ? "Katana2" : "Katana1");
    body = &freeBody(o);
    fire = &w.create("Feu", &o);
    fire->setActive(false);
    cue = &w.create("symboleUlt", &o).add<Sprite>();
    blade = &o.add<katana>();
    blade->PlayerOneOrTwo = red;
    blade->isBlue = !red;
    blade->leftJoystick = left;
    blade->rightJoystick = right;
    blade->maniment = kManiment;
    blade->fire = fire;
    blade->symboleUlt = cue;
    blade->PowerAbility = Clip::Laser;
    o.setActive(true);
  }
};

TEST_F(KatanaTest, FireMultipliesTheHandlingByTenForExactly148Steps) {
  build();
  steps(101);
  pushAndRelease({0.25f, 0});
  ASSERT_EQ(blade->Cooldown, katana::kCooldown);
  EXPECT_EQ(sounds(Clip::Laser), 1);
  EXPECT_EQ(blade->FireCooldown, 150);
  EXPECT_TRUE(fire->activeSelf());
  ASSERT_FLOAT_EQ(blade->maniment, 10.0f * kManiment);
  int strong = 0;
  for (int i = 0; i < 200; ++i) {
    // The push of each step is made before the fire timer is counted.
    const float pushing = blade->maniment;
    w.stepFrame();
    if (pushing == 10.0f * kManiment) ++strong;
    if (blade->FireCooldown == 2) {
      EXPECT_FLOAT_EQ(blade->maniment, kManiment) << "exactly m again";
      EXPECT_FALSE(fire->activeSelf());
    }
  }
  EXPECT_EQ(strong, 148);
  EXPECT_FLOAT_EQ(blade->maniment, kManiment);
  EXPECT_EQ(blade->FireCooldown, 0);
}

TEST_F(KatanaTest, TheBurningBladePushesTenTimesHarder) {
  build();
  steps(101);
  stick(0, Vec2{0, 0.25f});
  steps(2);
  stick(0, std::nullopt);
  w.stepFrame();  // fires; this step pushed with the aim of the step before
  ASSERT_EQ(blade->Cooldown, katana::kCooldown);
  stick(0, Vec2{0.25f, 0});
  w.stepFrame();  // pushes with the released (zero) aim, reads the new one
  body->setVelocity({});
  w.stepFrame();
  EXPECT_NEAR(body->velocity().x, 10.0f * kManiment * kStep * kStep, 1e-4f);
}

TEST_F(KatanaTest, CueThroughAWholeCooldown) {
  for (bool red : {false, true}) {
    SCOPED_TRACE(red ? "red" : "blue");
    build(red);
    // At creation the red side shows red; once chargeable, yellow.
    EXPECT_EQ(cue->color, red ? Color(1, 0, 0, 1) : Color(0, 1, 1, 1));
    w.stepFrame();
    const Color ready = red ? Color(1, 1, 0, 1) : Color(0, 1, 1, 1);
    EXPECT_EQ(cue->color, ready);
    steps(100);
    pushAndRelease({0.25f, 0}, red ? 1 : 0);
    ASSERT_EQ(blade->Cooldown, katana::kCooldown);
    EXPECT_EQ(cue->color, Color(1, 1, 1, 0.3f)) << "faded white while the fire burns";
    steps(147);
    EXPECT_EQ(cue->color, Color(1, 1, 1, 0.3f));
    w.stepFrame();
    EXPECT_EQ(cue->color, Color(1, 1, 1, 1)) << "opaque white until the cooldown ends";
    steps(katana::kCooldown - 149);
    ASSERT_EQ(blade->Cooldown, 1);
    EXPECT_EQ(cue->color, Color(1, 1, 1, 1));
    w.stepFrame();
    EXPECT_EQ(cue->color, ready);
    EXPECT_GE(blade->StatePower, 0);
    EXPECT_LE(blade->StatePower, 2);
    w.destroy(blade->object());
    w.stepFrame();
  }
}

TEST_F(KatanaTest, ComputerBurnsTheBladeToo) {
  redSteering->AI = true;
  build(/*red=*/true);
  steps(101);
  redSteering->direction = {-1, 0};
  steps(2);
  redSteering->direction = {};
  w.stepFrame();
  EXPECT_EQ(blade->Cooldown, katana::kCooldown);
  EXPECT_TRUE(fire->activeSelf());
}

}  // namespace
}  // namespace fm
