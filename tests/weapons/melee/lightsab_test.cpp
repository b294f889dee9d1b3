// The light sabre on two real fighters: the form switch on each firing,
// the force powers charged by the die and released along the aim, the
// second sabre's plain frame, and everything put away with the sabre.
#include "weapons/melee/lightsab.h"

#include <cmath>

#include "fighter/destroy_in_time.h"
#include "weapons/melee/duel_fixture.h"

namespace fm {
namespace {

// Checks a pair of sabres whose main one holds all the state: its form, its charged power and the
// two effects it can release. A firing flips DoubleActive, which reshapes the main sabre and hides
// or shows the second one, and it also releases a power if powerAcitavtion is set. PowerRandom
// sets that flag by rolling power, and the tests often write both by hand to avoid waiting for a
// lucky roll. begin looks up the objects but does not wait out the warm-up, so tests that need a
// prompt firing step past it first.
class LightsabTest : public testing_duel::DuelFixture {
 protected:
  lightsab* main = nullptr;
  lightsab* second = nullptr;
  GameObject* bolt = nullptr;
  GameObject* punch = nullptr;

  void begin(int redWeapon = 1, bool onePlayer = false) {
    start(25, redWeapon, onePlayer);
    GameObject* m = w.find("Lightsaber1");
    GameObject* s = w.find("Lightsaber11");
    ASSERT_NE(m, nullptr);
    ASSERT_NE(s, nullptr);
    main = m->get<lightsab>();
    second = s->get<lightsab>();
    bolt = main->forceEclairPower.get();
    punch = main->forcePunchPower.get();
    ASSERT_NE(bolt, nullptr);
    ASSERT_NE(punch, nullptr);
  }
  // A form is spread over three places: the box collider, the hit values in CollisionWeapon and
  // the hinge limits. All are compared, so a switch that updates only some of them fails.
  void expectForm(const SabreForm& f) {
    auto* box = main->object().get<BoxCollider>();
    EXPECT_EQ(box->offset(), f.offset);
    EXPECT_EQ(box->size(), f.size);
    CollisionWeapon* hit = main->saberStat.get();
    ASSERT_NE(hit, nullptr);
    EXPECT_FLOAT_EQ(hit->DAMAGE, f.damage);
    EXPECT_FLOAT_EQ(hit->chocpowerMember, f.chocMember);
    EXPECT_FLOAT_EQ(hit->chocpowerSmallMember, f.chocSmallMember);
    EXPECT_FLOAT_EQ(hit->chocpowerWeapon, f.chocWeapon);
    EXPECT_FLOAT_EQ(main->mainHing->lowerAngle(), f.lowerAngle);
    EXPECT_FLOAT_EQ(main->mainHing->upperAngle(), f.upperAngle);
  }
};

TEST_F(LightsabTest, EachFiringSwitchesTheFormAndTwoBringItBack) {
  begin();
  ASSERT_TRUE(main->MainSabre);
  ASSERT_FALSE(second->MainSabre);
  expectForm(lightsab::kPaired);
  main->powerAcitavtion = false;
  // No steps were run before this, but fire pushes for up to 200 steps, which also carries the
  // sabre through its warm-up.
  fire(*main, {1, 0});
  EXPECT_EQ(main->Cooldown, lightsab::kCooldown);
  EXPECT_TRUE(main->DoubleActive);
  expectForm(lightsab::kDouble);
  EXPECT_FALSE(second->object().activeSelf());
  EXPECT_TRUE(main->doubleSabreApp->activeSelf());
  EXPECT_EQ(played(Clip::Laser), 1);

  // The sabre cannot fire again during its 10 steps of cooldown.
  stick(Vec2{0, 1});
  // Cooldown goes from 10 to 5, too high to arm; the next five steps bring it to the end while the
  // stick is still held.
  steps(5);
  EXPECT_FALSE(main->PowerhitReady);
  steps(5);
  EXPECT_TRUE(main->PowerhitReady);
  stick(std::nullopt);
  // Letting go of the armed stick is the second firing, which undoes the first switch.
  w.stepFrame();
  EXPECT_FALSE(main->DoubleActive);
  expectForm(lightsab::kPaired);
  EXPECT_TRUE(second->object().activeSelf());
  EXPECT_FALSE(main->doubleSabreApp->activeSelf());
  // The second sabre comes back grip first into the other hand.
  steps(20);
  // The grip lies 2.2 units down the sabre's own axis, so toWorld is needed to find it whatever
  // the sabre's angle.
  EXPECT_LT(distance(second->object().toWorld({0, -2.2f}), blue.freeHand->position().xy()), 0.3f);
  // Nothing was armed: no bolt, no punch.
  EXPECT_FALSE(bolt->activeSelf());
  EXPECT_FALSE(punch->activeSelf());
}

TEST_F(LightsabTest, CannotArmDuringTheWarmUp) {
  begin();
  stick(Vec2{1, 0});
  // The condition is read before each step, so even the step that brings timeFirsAtt to 100 must
  // end unarmed.
  while (main->timeFirsAtt < 100) {
    w.stepFrame();
    ASSERT_FALSE(main->PowerhitReady) << main->timeFirsAtt;
  }
  steps(2);
  EXPECT_TRUE(main->PowerhitReady);
}

struct ForceCase {
  // The value of power that stands for this case; lightning then selects the matching cue, effect
  // and sound.
  int face;
  bool lightning;
};

class LightsabForceTest : public LightsabTest, public ::testing::WithParamInterface<ForceCase> {};

TEST_P(LightsabForceTest, TheNextFiringReleasesTheChargedPowerAlongTheAim) {
  const ForceCase c = GetParam();
  begin();
  steps(110);
  // Stands in for a lucky roll. With the flag set PowerRandom leaves power alone, so the chosen
  // face lasts until the firing.
  main->power = c.face;
  main->powerAcitavtion = true;
  GameObject* cue = (c.lightning ? main->forceEclair : main->forcePunch).get();
  cue->setActive(true);
  GameObject* effect = c.lightning ? bolt : punch;
  // Down-right: the effect's own up follows the aim.
  fire(*main, Vec2{1, -1});
  EXPECT_FALSE(main->powerAcitavtion);
  EXPECT_FALSE(cue->activeSelf());
  ASSERT_TRUE(effect->activeSelf());
  // atan2 × 57.29578 − 90 degrees: −135°.
  EXPECT_NEAR(std::remainder(effect->rotation() + 135.0f, 360.0f), 0.0f, 1e-3f);
  EXPECT_LT(distance(effect->up(), Vec2(1, -1).normalized()), 1e-4f);
  auto* box = effect->get<BoxCollider>();
  EXPECT_TRUE(box->enabled());
  EXPECT_EQ(played(c.lightning ? main->PowerAbilityElectric : main->PowerAbilityForcePunch), 1);
  // The bolt strikes only until the cooldown has come down to 1: 9 steps.
  steps(8);
  EXPECT_TRUE(box->enabled());
  w.stepFrame();
  EXPECT_EQ(main->Cooldown, 1);
  EXPECT_EQ(box->enabled(), !c.lightning);
  // Each hides itself after its life.
  steps(effect->get<DestroyInTime>()->timeToDesactive);
  EXPECT_FALSE(effect->activeSelf());
}

INSTANTIATE_TEST_SUITE_P(Powers, LightsabForceTest,
                         ::testing::Values(ForceCase{lightsab::kLightning, true},
                                           ForceCase{lightsab::kForcePunch, false}));

TEST_F(LightsabTest, TheDieArmsAPowerAndRollsNoMoreUntilItIsUsed) {
  begin();
  main->powerAcitavtion = false;
  main->forceEclair->setActive(false);
  main->forcePunch->setActive(false);
  bool sawLightning = false, sawPunch = false;
  for (int seed = 1; seed < 400 && !(sawLightning && sawPunch); ++seed) {
    // A new seed per pass makes the rolls repeatable. PowerRandom is called directly and no frame
    // is run, so nothing else can change the state.
    w.services().random.setSeed(static_cast<std::uint64_t>(seed));
    main->PowerRandom();
    if (!main->powerAcitavtion) {
      EXPECT_NE(main->power, lightsab::kLightning);
      EXPECT_NE(main->power, lightsab::kForcePunch);
      EXPECT_GE(main->power, 0);
      EXPECT_LE(main->power, 14);
      continue;
    }
    const bool lightning = main->power == lightsab::kLightning;
    (lightning ? sawLightning : sawPunch) = true;
    EXPECT_EQ(main->forceEclair->activeSelf(), lightning);
    EXPECT_EQ(main->forcePunch->activeSelf(), !lightning);
    // Armed: the die rests.
    const int face = main->power;
    // Thirty more calls must not change the face, or a charged power could turn into another
    // before it is used.
    for (int i = 0; i < 30; ++i) main->PowerRandom();
    EXPECT_EQ(main->power, face);
    // Without this reset the die would stay at rest and the remaining seeds would never be rolled.
    main->powerAcitavtion = false;
    main->forceEclair->setActive(false);
    main->forcePunch->setActive(false);
  }
  EXPECT_TRUE(sawLightning);
  EXPECT_TRUE(sawPunch);
}

TEST_F(LightsabTest, TheSecondSabreOnlyRunsTheFrame) {
  begin();
  EXPECT_FALSE(second->DoubleActive);
  steps(400);  // many seconds of die rolls
  EXPECT_FALSE(second->powerAcitavtion);
  EXPECT_EQ(second->power, 0);
  // Fired on its own, it switches nothing.
  main->Cooldown = 1000;  // keep the main sabre out of it
  fire(*second, {0, 1});
  EXPECT_EQ(second->Cooldown, lightsab::kCooldown);
  EXPECT_FALSE(second->DoubleActive);
  EXPECT_FALSE(main->DoubleActive);
  EXPECT_TRUE(second->object().activeSelf());
}

TEST_F(LightsabTest, TheBoltHurtsTheOpponent) {
  begin(1, false);
  steps(110);
  main->power = lightsab::kLightning;
  main->powerAcitavtion = true;
  // Aim at the red fighter's chest.
  Vec2 aim = (red.body->position().xy() - main->rb->position()).normalized();
  stick(aim);
  steps(3);
  // Power is the aim and not the die's face, which is power. It is set to the exact direction of
  // the chest just before the release.
  main->Power = aim;
  stick(std::nullopt);
  w.stepFrame();
  ASSERT_TRUE(bolt->activeSelf());
  // Within the nine steps during which the bolt can strike.
  steps(8);
  EXPECT_LT(redBar->Hp, 1.0f);
  EXPECT_FLOAT_EQ(blueBar->Hp, 1.0f);
}

TEST_F(LightsabTest, PuttingTheSabreAwayHidesItsForcePowers) {
  begin();
  steps(110);
  main->power = lightsab::kForcePunch;
  main->powerAcitavtion = true;
  fire(*main, {1, 0});
  ASSERT_TRUE(punch->activeSelf());
  main->object().setActive(false);
  EXPECT_FALSE(punch->activeSelf());
  // Put away, it rolls nothing and plays nothing.
  const int before = played(main->PowerAbilityElectric) + played(main->PowerAbilityForcePunch);
  steps(1500);
  EXPECT_EQ(played(main->PowerAbilityElectric) + played(main->PowerAbilityForcePunch), before);
  EXPECT_FALSE(main->powerAcitavtion);
}

TEST_F(LightsabTest, TheComputerSwitchesFormsOnItsOwn) {
  start(1, 25, true);
  auto* redMain = w.find("Lightsaber2")->get<lightsab>();
  ASSERT_TRUE(redMain->computerAims());
  int switches = 0;
  bool was = redMain->DoubleActive;
  for (int i = 0; i < 3000; ++i) {
    w.stepFrame();
    // Two firings bring the form back, so comparing only the start with the end could miss them;
    // each step is compared with the one before.
    if (redMain->DoubleActive != was) ++switches;
    was = redMain->DoubleActive;
  }
  EXPECT_GT(switches, 0);
}

}  // namespace
}  // namespace fm
