// The sword templates on two real fighters: built hidden on both hands,
// chosen by the weapon chooser, held at the grip, and hurting the other
// side's bar only.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "combat/collision_weapon.h"
#include "fighter/player_direction.h"
#include "match/barre.h"
#include "match/effacable.h"
#include "platform/joystick.h"
#include "platform/physics.h"
#include "platform/render.h"
#include "platform/services.h"
#include "scenes/weapon_rigs.h"
#include "settings/game_manager.h"
#include "weapons/duel_stage.h"
#include "weapons/melee/sword.h"

namespace fm {
namespace {

class SwordRigTest : public ::testing::Test {
 protected:
  World w;
  GameManager* gm = nullptr;
  FighterRig blue, red;
  barre* blueBar = nullptr;
  barre* redBar = nullptr;

  void SetUp() override {
    const DuelBasics basics = buildDuelBasics(w);
    gm = basics.settings;
    blueBar = basics.blueBar;
    redBar = basics.redBar;

    FighterRigOptions o;
    o.position = {-6, 0};
    blue = buildFighter(w, o);
    o.red = true;
    o.position = {6, 0};
    red = buildFighter(w, o);
    attachWeapons(w, blue, {false});
    attachWeapons(w, red, {true});
  }

  void steps(int n) {
    for (int i = 0; i < n; ++i) w.stepFrame();
  }
  // Waits for a full gauge, pushes the left stick fully right long enough
  // to arm the dash and lets go: the dash starts on the release.
  Sword& dashRight() {
    Sword& sword = *w.find("Sword1")->get<Sword>();
    steps(280);
    EXPECT_LE(sword.Propulsion, GaugeWeapon::kFullLevel);
    w.services().input.forceStick(0, Vec2{0.25f, 0});
    steps(30);
    w.services().input.forceStick(0, std::nullopt);
    steps(1);
    EXPECT_EQ(sword.RecupHit, GaugeWeapon::kDashSteps);
    return sword;
  }

  void choose(int b, int r) {
    gm->weaponB = b;
    gm->weaponR = r;
    buildWeaponChooser(w);
    w.stepFrame();
  }
};

TEST_F(SwordRigTest, BothSwordsWaitHiddenOnTheHands) {
  GameObject* s1 = w.findIncludingHidden("Sword1");
  GameObject* s2 = w.findIncludingHidden("Sword2");
  ASSERT_NE(s1, nullptr);
  ASSERT_NE(s2, nullptr);
  EXPECT_FALSE(s1->activeInHierarchy());
  EXPECT_FALSE(s2->activeInHierarchy());
  EXPECT_EQ(s1->parent(), blue.hand.get());
  EXPECT_EQ(s2->parent(), red.hand.get());
  EXPECT_EQ(s1->layer(), 9);
  EXPECT_EQ(s2->layer(), 12);
  EXPECT_TRUE(s1->get<Effacable>() && s2->get<Effacable>());
  EXPECT_EQ(s1->tag(), "arme");
  // Hidden weapons have no bodies in the world yet.
  EXPECT_FALSE(s1->get<Rigidbody>()->simulated());
}

TEST_F(SwordRigTest, ChosenSwordIsHeldAtTheGripByTheHand) {
  choose(1, 1);
  GameObject* s1 = w.find("Sword1");
  GameObject* s2 = w.find("Sword2");
  ASSERT_NE(s1, nullptr);
  ASSERT_NE(s2, nullptr);
  EXPECT_TRUE(s1->get<HingeJoint>()->isConnected());
  // The red copy follows the red steering, found by name.
  EXPECT_EQ(s2->get<Sword>()->DirPlayer.get(), red.steering->get<PlayerDirection>());
  w.services().input.forceStick(0, Vec2{1, 1});
  for (int i = 0; i < 150; ++i) w.stepFrame();
  w.services().input.forceStick(0, std::nullopt);
  for (int i = 0; i < 50; ++i) w.stepFrame();
  EXPECT_LT(distance(s1->position().xy(), blue.steering->position().xy()), 0.2f);
  EXPECT_LT(distance(s2->position().xy(), red.steering->position().xy()), 0.2f);
}

TEST_F(SwordRigTest, UnchosenSwordsGoAndTheChooserLinksPoolsByName) {
  // The bow's arrows wait in the pool object named "FlecheBLeu".
  GameObject* pool = w.findIncludingHidden("FlecheBLeu");
  ASSERT_NE(pool, nullptr);
  const std::vector<GameObject*> arrows = pool->children();
  ASSERT_GE(arrows.size(), 2u);
  choose(7, 1);  // blue holds the bow
  auto* chooser = w.find("weaponChoose")->get<weaponChoose>();
  ASSERT_EQ(chooser->FlecheBLeu.size(), arrows.size());
  EXPECT_EQ(chooser->FlecheBLeu[0].get(), arrows[0]);
  EXPECT_EQ(chooser->FlecheBLeu[1].get(), arrows[1]);
  EXPECT_EQ(w.findIncludingHidden("Sword1"), nullptr);
  ASSERT_NE(w.find("Sword2"), nullptr);
  EXPECT_EQ(chooser->Sword2.get(), w.find("Sword2"));
  // Blue holds the bow, so its arrows stay; red's go.
  w.stepFrame();
  EXPECT_EQ(chooser->FlecheBLeu[0].get(), arrows[0]);
  EXPECT_TRUE(w.findIncludingHidden("FlecheRouge")->children().empty());
}

TEST_F(SwordRigTest, BlueBladeHurtsOnlyTheRedBar) {
  choose(1, 1);
  GameObject* s1 = w.find("Sword1");
  ASSERT_NE(s1, nullptr);
  w.stepFrame();
  // A loose red limb thrown at the blue blade.
  auto& limb = w.create("loose limb");
  limb.setLayer(11);
  limb.setTag("membre");
  Vec2 tip = s1->toWorld({0, 1.5f});
  limb.setPosition(tip + Vec2{1.5f, 0});
  auto& rb = limb.add<Rigidbody>();
  rb.setGravityScale(0);
  rb.setBullet(true);
  limb.add<CircleCollider>().setRadius(0.2f);
  rb.setVelocity({-30, 0});
  for (int i = 0; i < 10 && redBar->Hp == 1.0f; ++i) w.stepFrame();
  EXPECT_NEAR(redBar->Hp, 1.0f - sword_rig::kDamage * 0.5f, 1e-5f);
  EXPECT_FLOAT_EQ(blueBar->Hp, 1.0f);
}

TEST_F(SwordRigTest, TheDashCarriesTheSwordAndItsFighterAtTheDashSpeed) {
  choose(1, 7);                // red fights bare
  red.root->setActive(false);  // nothing in the way
  GameObject& s1 = *w.find("Sword1");
  Sword& sword = dashRight();
  const float speed = sword.Powerhit.length() * sword.speed2;
  EXPECT_NEAR(speed, 0.5f * sword_rig::kSpeed2, 1e-4f);
  steps(10);  // the arm has taken the fighter along
  const Vec2 sword0 = s1.position().xy(), chest0 = blue.body->position().xy();
  steps(30);
  const float seconds = 30 * w.time().fixedStep;
  EXPECT_GT((s1.position().x - sword0.x) / seconds, 0.85f * speed);
  EXPECT_GT((blue.body->position().x - chest0.x) / seconds, 0.75f * speed);
  // Once the dash is over the sword has its own weight again.
  steps(40);
  EXPECT_FALSE(sword.carrying());
  EXPECT_FLOAT_EQ(s1.get<Rigidbody>()->mass(), sword_rig::kMass);
}

TEST_F(SwordRigTest, ADashThatLandsThrowsTheOpponentBack) {
  choose(1, 31);  // red bare: nothing of its own moves it

  // Red stands within the sword's reach, so the slow dash lands too.
  red.root->setPosition(red.root->position().xy() + Vec2{-6, 0});
  steps(1);
  GameObject& target = *red.body;
  const float before = target.position().x;
  dashRight();
  float furthest = before;
  for (int i = 0; i < 60; ++i) {
    w.stepFrame();
    furthest = std::max(furthest, target.position().x);
  }
  EXPECT_LT(redBar->Hp, 1.0f) << "the dash landed";
  EXPECT_GT(furthest - before, 1.4f);
}

}  // namespace
}  // namespace fm
