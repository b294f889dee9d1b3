// The throwing stars on two real fighters: three stars then the
// fireball, the cues, the invisible intangible fireball and its end.
#include "weapons/ranged/shuriken.h"

#include <gtest/gtest.h>

#include "settings/common_handler.h"
#include "weapons/ranged/duel_fixture.h"
#include "weapons/ranged/shuriken_rig.h"

namespace fm {
namespace {

// Follows the weapon through its cycle of three thrown stars and one fireball, with NumberShuriken
// saying where in the cycle it stands. Every use goes through useOn, which waits out the warm-up
// and Cooldown, arms the power and lets go. The fireball hides its owner, moves the sprites to
// layer 20 and raises maniment until FireCooldown runs out or something ends it early, so those
// tests save the old values first. Setting NumberShuriken to 3 skips straight to the fireball.
class ShurikenTest : public testing::DuelFixture {
 protected:
  Shuriken* stars = nullptr;

  void SetUp() override {
    w.physics().setGravity({0, -9.81f});
    buildDuel(14.0f);
    choose(28, 1);
    stars = w.find("Shuriken1")->get<Shuriken>();
    ASSERT_NE(stars, nullptr);
  }
  // Waits until chargeable, arms along `aim` and lets go.
  void use(Vec2 aim) { useOn(*this, *stars, aim, false); }

 public:
  // Static and public so that tests outside the fixture can use it with their own duel and either
  // side; the fixture passes itself, being a duel too.
  static void useOn(testing::Duel& d, Shuriken& s, Vec2 aim, bool redSide) {
    while (s.timeFirsAtt <= 101 || s.Cooldown > 0) d.w.stepFrame();
    // For red the caller gives an aim pointing left, as in {-1, 0}, which becomes a stick of
    // {-0.25, 0}.
    d.stick(redSide, aim * 0.25f);
    d.steps(2);
    ASSERT_TRUE(s.PowerhitReady);
    d.stick(redSide, std::nullopt);
    d.w.stepFrame();
  }
};

TEST_F(ShurikenTest, ThreeStarsThenTheFireballThenStarsAgain) {
  struct Use {
    int cooldown;
    int number;
    bool star;
  };
  // The count climbs 1, 2, 3 with a cooldown of 50 each, the fireball sets it back to 0 with a
  // cooldown of 125, and the fifth use begins again at 1.
  const Use expected[] = {
      {50, 1, true}, {50, 2, true}, {50, 3, true}, {125, 0, false}, {50, 1, true}};
  // Fetched once and checked at every throw, because the same object serves as the star each time.
  GameObject* thrown = stars->Montagne.get();
  for (const Use& u : expected) {
    const int shots = played(Clip::Shot);
    const int booms = played(Clip::Explosion);
    use({1, 0});
    EXPECT_EQ(stars->Cooldown, u.cooldown);
    EXPECT_EQ(stars->NumberShuriken, u.number);
    EXPECT_EQ(played(Clip::Shot), shots + (u.star ? 1 : 0));
    EXPECT_EQ(played(Clip::Explosion), booms + (u.star ? 0 : 1));
    EXPECT_EQ(stars->burning(), !u.star);
    if (u.star) {
      EXPECT_TRUE(thrown->activeSelf());
      // The speed is read a frame after the release, once the physics has run with the star in
      // flight.
      w.stepFrame();
      EXPECT_GT(thrown->get<Rigidbody>()->velocity().x, 10.0f) << "thrown along the aim";
    }
    // Let a fireball burn out before the next use.
    while (stars->burning()) w.stepFrame();
  }
}

TEST_F(ShurikenTest, TheCueShowsTheStarOrTheFlameWhenTheCooldownReachesZero) {
  Sprite* symbol = stars->symboleUlt.get();
  GameObject* flame = stars->FireCooldownIndic.get();
  EXPECT_FALSE(symbol->drawn());
  while (stars->Cooldown > 0) w.stepFrame();
  EXPECT_TRUE(symbol->drawn());
  EXPECT_FALSE(flame->activeSelf());
  // Three throws bring NumberShuriken to 3. Each one hides the symbol at once, and the wait at the
  // end of the loop brings up the cue for the next use.
  for (int i = 0; i < 3; ++i) {
    use({1, 0});
    EXPECT_FALSE(symbol->drawn()) << "hidden by the throw";
    while (stars->Cooldown > 0) w.stepFrame();
  }
  // With the count at 3 the flame replaces the star symbol, so the two cues are not shown
  // together.
  EXPECT_FALSE(symbol->drawn()) << "after three stars the fireball is next";
  EXPECT_TRUE(flame->activeSelf());
  use({1, 0});
  EXPECT_FALSE(flame->activeSelf());
}

TEST_F(ShurikenTest, TheFireballHidesTheOwnerOnTheNeutralLayerFor118Steps) {
  stars->NumberShuriken = 3;
  // Saved before the fireball multiplies it by 20, as the end must bring back this very value.
  const float handling = stars->maniment;
  Collider* own = w.find("Shuriken1")->get<Collider>();
  std::vector<std::pair<Sprite*, int>> sprites;
  // Each sprite is paired with its layer from before the fireball, since body and weapon parts sit
  // on different layers and each must return to its own.
  for (Sprite* s : blue.root->getAllInChildren<Sprite>(false))
    sprites.emplace_back(s, s->object().layer());
  use({1, 0});
  EXPECT_EQ(stars->FireCooldown, Shuriken::kFireSteps);
  EXPECT_FLOAT_EQ(stars->maniment, handling * 20.0f);
  EXPECT_TRUE(stars->fire->activeSelf());
  EXPECT_FALSE(own->enabled());
  for (auto& [s, layer] : sprites) {
    EXPECT_FLOAT_EQ(s->color.a, 0.0f) << s->object().path();
    EXPECT_EQ(s->object().layer(), 20) << s->object().path();
  }
  // Still burning kFireSteps - 3 steps after the firing step and out on the next one, which ties
  // the end to one frame.
  steps(Shuriken::kFireSteps - 3);
  EXPECT_TRUE(stars->burning());
  w.stepFrame();
  EXPECT_FALSE(stars->burning()) << "118 steps";
  EXPECT_FLOAT_EQ(stars->maniment, handling);
  EXPECT_FALSE(stars->fire->activeSelf());
  EXPECT_TRUE(own->enabled());
  for (auto& [s, layer] : sprites) EXPECT_EQ(s->object().layer(), layer) << s->object().path();
  EXPECT_FLOAT_EQ(blue.head->get<Sprite>()->color.a, 1.0f);
}

TEST(ShurikenFireball, EndsWhenTheMatchEndsOrTheWeaponGoes) {
  struct Case {
    const char* how;
    void (*end)(testing::Duel&);
  };
  // Both ways cut the fireball short in the middle of its count, and the checks follow without a
  // frame in between, so the owner must be restored within the call.
  const Case cases[] = {
      {"the match ends", [](testing::Duel&) { CommonHandler::Instance().invokeEndGame(); }},
      {"the weapon is hidden", [](testing::Duel& d) { d.w.find("Shuriken1")->setActive(false); }},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.how);
    testing::Duel d;
    d.buildDuel(14.0f);
    d.choose(28, 1);
    Shuriken* s = d.w.find("Shuriken1")->get<Shuriken>();
    const float handling = s->maniment;
    s->NumberShuriken = 3;
    ShurikenTest::useOn(d, *s, {1, 0}, false);
    ASSERT_EQ(d.blue.head->layer(), 20);
    k.end(d);
    EXPECT_EQ(d.blue.head->layer(), 8);
    EXPECT_FLOAT_EQ(d.blue.head->get<Sprite>()->color.a, 1.0f);
    EXPECT_FLOAT_EQ(s->maniment, handling);
    // The count running out later changes nothing more.
    d.steps(Shuriken::kFireSteps);
    // By now the full burning time has passed. Restoring twice would show here: a handling of 2
    // raised to 40 and divided by 20 twice would end at 0.1.
    EXPECT_FLOAT_EQ(s->maniment, handling);
  }
}

TEST(ShurikenFireball, TheRedOwnerReturnsToBlueLayersInTwoPlayerSurvival) {
  testing::Duel d;
  d.buildDuel(14.0f);
  // Without this mode red's body would go back to layer 11; with it the expected layer is blue's
  // 8.
  d.gm->TwoPlayerSurvival = true;
  d.choose(1, 28);
  Shuriken* s = d.w.find("Shuriken2")->get<Shuriken>();
  s->NumberShuriken = 3;
  ShurikenTest::useOn(d, *s, {-1, 0}, true);
  ASSERT_EQ(d.red.head->layer(), 20);
  d.steps(Shuriken::kFireSteps);
  EXPECT_EQ(d.red.head->layer(), 8);
}

TEST(ShurikenComputer, ThrowsStarsInAOnePlayerMatch) {
  testing::Duel d;
  d.buildDuel(10.0f, true);
  d.choose(1, 28);
  Shuriken* s = d.w.find("Shuriken2")->get<Shuriken>();
  ASSERT_TRUE(s->computerAims());
  // The first star raises the count from 0 to 1 and ends the loop, with 3000 steps as the limit.
  for (int i = 0; i < 3000 && s->NumberShuriken == 0; ++i) d.w.stepFrame();
  EXPECT_GT(s->NumberShuriken, 0);
}

}  // namespace
}  // namespace fm
