// The pickaxe on a tiny scene: the power drawn and shown by its logo,
// each of the three powers fired by setting the choice, and the dynamite
// and piston on their own.
#include "weapons/melee/pioche.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/render.h"
#include "weapons/explosion.h"
#include "weapons/weapon_bench.h"

namespace fm {
namespace {

// Turns the throw's impulse into a speed: 4 / 0.5 gives 8 units per second in the checks below.
constexpr float kTntMass = 0.5f;

// Wires a pickaxe by hand from plain objects. Tests call build themselves instead of having it in
// SetUp, because one of them builds three times and another sets the computer's steering
// beforehand.
class PiocheTest : public testing_bench::WeaponBench {
 protected:
  Pioche* pick = nullptr;
  GameObject* tnt = nullptr;
  GameObject* rock = nullptr;
  GameObject* piston = nullptr;
  GameObject* logo = nullptr;
  // Indexed by StatePower: 0 is the dynamite, 1 the rock, 2 the piston. The assignments in build
  // have to keep this order.
  GameObject* logos[3] = {};
  Sprite* sign = nullptr;

  // The pick is shown last, after its fields are set, so whatever runs when it appears finds its
  // references in place.
  void build() {
    tnt = &hiddenObject("Tnt");
    // No collider: it must not bounce off the pick it starts on.
    auto& tb = tnt->add<Rigidbody>();
    tb.setMass(kTntMass);
    tb.setGravityScale(0.0f);
    rock = &hiddenObject("Rock");
    piston = &hiddenObject("Piston");
    GameObject& o = hiddenObject("Pioche1");
    o.setPosition(Vec2{1.0f, 2.0f});
    o.setRotation(90.0f);                          // its −x points down
    freeBody(o).setBodyType(BodyType::Kinematic);  // stays put
    logo = &w.create("Logo", &o);
    logo->setActive(false);
    for (int i = 0; i < 3; ++i) {
      logos[i] = &w.create("logo", logo);
      logos[i]->setActive(false);
    }
    sign = &w.create("symboleUlt", &o).add<Sprite>();
    pick = &o.add<Pioche>();
    pick->leftJoystick = left;
    pick->rightJoystick = right;
    pick->Tnt = tnt;
    pick->Rock = rock;
    pick->Piston = piston;
    pick->Logo = logo;
    pick->TntLogo = logos[0];
    pick->RockLogo = logos[1];
    pick->PistonLogo = logos[2];
    pick->symboleUlt = sign;
    pick->PowerAbility = Clip::Pluck;
    o.setActive(true);
  }
  // Counts each logo's own flag, whatever the state of the parent Logo, so a logo left on under a
  // hidden parent is still noticed.
  int shownLogos() const {
    int n = 0;
    for (GameObject* l : logos) n += l->activeSelf();
    return n;
  }
};

// The draw is random, so any of the three powers is accepted. The range is asserted before
// StatePower is used as an index.
TEST_F(PiocheTest, RightAfterCreationTheLogoOfTheFirstPowerIsShown) {
  build();
  ASSERT_GE(pick->StatePower, 0);
  ASSERT_LE(pick->StatePower, 2);
  EXPECT_TRUE(logo->activeSelf());
  EXPECT_TRUE(logos[pick->StatePower]->activeSelf());
  EXPECT_EQ(shownLogos(), 1);
}

TEST_F(PiocheTest, EachPowerFiredBySettingTheChoice) {
  struct Case {
    int power;
    const char* name;
  };
  for (const Case& c : {Case{0, "dynamite"}, Case{1, "rock"}, Case{2, "piston"}}) {
    SCOPED_TRACE(c.name);
    build();
    // Runs the warm-up out; the two steps with the stick pushed then arm the pick, and the frame
    // after the release fires it.
    steps(101);
    // The choice set by hand, its logo shown as a draw would.
    for (GameObject* l : logos) l->setActive(false);
    pick->StatePower = c.power;
    logos[c.power]->setActive(true);
    stick(0, Vec2{0.25f, 0});
    steps(2);
    stick(0, std::nullopt);
    w.stepFrame();
    EXPECT_EQ(pick->Cooldown, Pioche::kCooldown);
    // Exactly one sound per round, which holds only because the log is cleared at the end of each
    // round.
    EXPECT_EQ(sounds(Clip::Pluck), 1);
    EXPECT_FALSE(logo->activeSelf());
    EXPECT_EQ(shownLogos(), 0);
    EXPECT_TRUE(sign->enabled());
    EXPECT_EQ(tnt->activeSelf(), c.power == 0);
    EXPECT_EQ(rock->activeSelf(), c.power == 1);
    EXPECT_EQ(piston->activeSelf(), c.power == 2);
    const Vec2 at = pick->object().position().xy();
    if (c.power == 0) {
      // Thrown from the pick along the last aim: an impulse of 4 per unit
      // of aim, and one step of flight since.
      const float v = 4.0f / kTntMass;
      // The speed is the full 8 although the stick was pushed only to 0.25. One step of 0.02 then
      // carries the dynamite from x = 1 to 1.16, with y still at 2.
      EXPECT_NEAR(tnt->get<Rigidbody>()->velocity().x, v, 1e-3f);
      EXPECT_NEAR(tnt->position().x, at.x + v * 0.02f, 1e-3f);
      EXPECT_NEAR(tnt->position().y, at.y, 1e-3f);
    } else {
      GameObject* placed = c.power == 1 ? rock : piston;
      // Two units along the pick's own −x (down, as it is turned 90°).
      EXPECT_NEAR(placed->position().x, at.x, 1e-4f);
      // With the pick at (1, 2), the rock or the piston stands at (1, 0).
      EXPECT_NEAR(placed->position().y, at.y - 2.0f, 1e-4f);
      const float expected = c.power == 1 ? 0.0f : 270.0f;
      // Adding 360 before the remainder brings an angle of -90 to 270. The rock stays upright,
      // while at 270 the piston's own +x points down, away from the pick.
      EXPECT_NEAR(std::fmod(placed->rotation() + 360.0f, 360.0f), expected, 1e-3f);
    }
    // The next round builds a new set, so the old pick and its three powers are removed first.
    for (GameObject* o : {tnt, rock, piston, &pick->object()}) w.destroy(*o);
    w.services().audio->clearPlayed();
    w.stepFrame();
  }
}

TEST_F(PiocheTest, NoLogoUntilTheCooldownEndsThenANewDraw) {
  build();
  steps(101);
  pushAndRelease({0.25f, 0});
  ASSERT_EQ(pick->Cooldown, Pioche::kCooldown);
  // All frames of the cooldown but the last: the logos must stay hidden and the recharge sign must
  // stay on right up to the frame that reaches 0.
  for (int i = 0; i < Pioche::kCooldown - 1; ++i) {
    w.stepFrame();
    ASSERT_FALSE(logo->activeSelf()) << "Cooldown " << pick->Cooldown;
    ASSERT_EQ(shownLogos(), 0);
    ASSERT_TRUE(sign->enabled()) << "the recharge sign shows";
  }
  w.stepFrame();
  ASSERT_EQ(pick->Cooldown, 0);
  EXPECT_TRUE(logo->activeSelf());
  EXPECT_TRUE(logos[pick->StatePower]->activeSelf());
  EXPECT_EQ(shownLogos(), 1);
  EXPECT_FALSE(sign->enabled());
}

TEST_F(PiocheTest, TheDrawCoversTheThreePowers) {
  build();
  std::set<int> drawn;
  // If the draw is even, 30 rounds miss one of the three powers with a chance of about 3 ×
  // (2/3)^30, less than two in a hundred thousand.
  for (int round = 0; round < 30; ++round) {
    steps(101);
    pushAndRelease({0.25f, 0});
    steps(Pioche::kCooldown);
    drawn.insert(pick->StatePower);
    for (GameObject* l : logos) l->setActive(false);
  }
  EXPECT_EQ(drawn, (std::set<int>{0, 1, 2}));
}

TEST_F(PiocheTest, ComputerFiresAlongItsDirection) {
  redSteering->AI = true;
  build();
  pick->PlayerOneOrTwo = true;
  // The side was changed after build had already shown the pick, so creation is run again by hand
  // to take it into account.
  pick->onCreate();
  steps(101);
  // Set after onCreate, because creation draws a power and would overwrite the choice.
  pick->StatePower = Pioche::kTnt;
  // No stick is used: a direction on the steering arms the pick, and its return to zero fires
  // along the last one.
  redSteering->direction = {0, 1};
  steps(2);
  redSteering->direction = {};
  w.stepFrame();
  EXPECT_EQ(pick->Cooldown, Pioche::kCooldown);
  EXPECT_TRUE(tnt->activeSelf());
  EXPECT_NEAR(tnt->get<Rigidbody>()->velocity().y, 4.0f / kTntMass, 1e-3f);
}

// --------------------------------------------------------------- Dynamite

class DynamiteTest : public ::testing::Test {
 protected:
  World w;
  GameObject* stick = nullptr;
  GameObject* blast = nullptr;
  void SetUp() override {
    // Without gravity the dynamite moves only as a test tells it to, and one left alone blows up
    // where it was placed.
    w.physics().setGravity({0, 0});
    blast = &weapon_effects::buildExplosion(w, "Explosion", ExplosionLook{});
    stick = &w.create("Tnt");
    stick->setActive(false);
    stick->setLayer(9);
    stick->add<Rigidbody>();
    stick->add<BoxCollider>().setSize({0.2f, 0.5f});
    auto& d = stick->add<Dynamite>();
    d.Blast = blast;
    d.Fuse = 40;
  }
};

TEST_F(DynamiteTest, BlowsUpWhenItsFuseHasBurntDown) {
  stick->setPosition(Vec2{3, 1});
  stick->setActive(true);
  // The dynamite is still shown after 39 frames; the fortieth, equal to Fuse, sets it off.
  for (int i = 1; i < 40; ++i) {
    w.stepFrame();
    ASSERT_TRUE(stick->activeSelf()) << i;
  }
  w.stepFrame();
  EXPECT_FALSE(stick->activeSelf());
  EXPECT_TRUE(blast->activeSelf());
  EXPECT_NEAR(distance(blast->position().xy(), Vec2(3, 1)), 0.0f, 1e-4f);
}

TEST_F(DynamiteTest, BlowsUpOnTheFirstFighterItTouchesButNotOnTheGround) {
  GameObject& floor = w.create("Sol");
  floor.setLayer(10);
  floor.setPosition(Vec2{0, -1});
  floor.add<BoxCollider>().setSize({10, 1});
  GameObject& head = w.create("Tete (3)");
  head.setLayer(11);
  head.setPosition(Vec2{2.5f, 0});
  head.add<Rigidbody>().setGravityScale(0);
  head.add<CircleCollider>().setRadius(0.3f);
  // The floor's top is at -0.5 and the stick's lower end at -0.45. At 3 units per second it covers
  // 0.06 in a step, so it reaches the ground almost at once.
  stick->setPosition(Vec2{0, -0.2f});
  stick->setActive(true);
  stick->get<Rigidbody>()->setVelocity({0, -3});  // down onto the ground first
  for (int i = 0; i < 10; ++i) w.stepFrame();
  ASSERT_TRUE(stick->activeSelf()) << "the ground does not set it off";
  stick->get<Rigidbody>()->setVelocity({10, 2});
  // At most 10 + 25 = 35 frames pass in all, fewer than the fuse of 40, so it must be the touch
  // that sets it off.
  for (int i = 0; i < 25 && stick->activeSelf(); ++i) w.stepFrame();
  EXPECT_FALSE(stick->activeSelf());
  EXPECT_TRUE(blast->activeSelf());
}

// ------------------------------------------------------------- PistonPush

TEST(PistonPushTest, TheRodShootsOutHoldsPullsBackAndThePistonHides) {
  World w;
  GameObject& p = w.create("Piston");
  p.setActive(false);
  p.setRotation(90.0f);
  GameObject& rod = w.create("Tige", &p);
  auto& rb = rod.add<Rigidbody>();
  // Kinematic, so the rod goes where PistonPush puts it and is not pushed about by forces.
  rb.setBodyType(BodyType::Kinematic);
  rod.add<BoxCollider>();
  auto& push = p.add<PistonPush>();
  push.Rod = &rb;
  push.Reach = 2.0f;
  push.OutSteps = 4;
  push.HoldSteps = 3;
  push.BackSteps = 2;
  p.setActive(true);
  // Four steps out of 2 / 4 = 0.5 each, three held at 2, then two back of 2 / 2 = 1 each: nine
  // frames in all.
  const float expected[] = {0.5f, 1.0f, 1.5f, 2.0f, 2.0f, 2.0f, 2.0f, 1.0f, 0.0f};
  for (float reach : expected) {
    w.stepFrame();
    // Along the piston's own +x, which points up.
    EXPECT_NEAR(rod.position().y, reach, 1e-3f);
    EXPECT_NEAR(rod.position().x, 0.0f, 1e-3f);
  }
  // The piston is still shown on the frame that brings the rod home and hides on the next, the
  // tenth.
  EXPECT_TRUE(p.activeSelf());
  w.stepFrame();
  EXPECT_FALSE(p.activeSelf());
}

}  // namespace
}  // namespace fm
