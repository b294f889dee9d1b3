// The three firearms on a real fighter, one table of their differences:
// ordinary fire by itself while aimed (interval, reload after four
// shots), the pool rule, the big shot and its cooldown, the readiness
// sprite, the launcher's recoil, and the projectile's life after contact.
#include "weapons/ranged/firearm.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "combat/collision_weapon.h"
#include "fighter/player_direction.h"
#include "weapons/explosion.h"
#include "weapons/ranged/firearm_rig.h"
#include "weapons/weapon_fixture.h"

namespace fm {
namespace {

using testing::Duel;
using testing::mountOf;
using testing::steps;

// One row per firearm, so the same tests run on all three and a difference between weapons is a
// number here and not a branch in a test.
struct FirearmCase {
  const char* name;
  void (*build)(World&, const WeaponMount&);
  const char* object;
  // For Gun the shots are 40 steps apart until the fourth at 221, then 110 pass before the one at
  // 331. Sniper does the same with 55 steps and 110. Bazouka keeps to 60 throughout, with no
  // longer gap after its fourth shot.
  std::vector<int> shotSteps;  // the first ordinary shots with the stick held from the start
  int cooldown;                // after the big shot
  float shotDamage;            // set on each ordinary projectile; < 0: its own
  // Bazouka's sprite vanishes while it recharges, with alpha 0, where the other two turn opaque
  // black.
  Color recharging;
  Color readyBlue;
};

const FirearmCase kCases[] = {
    {"Gun",
     &buildGun,
     "Shoot1",
     {101, 141, 181, 221, 331, 371},
     190,
     -1.0f,
     {0, 0, 0, 1},
     {0.0f, 0.7f, 1.0f, 1.0f}},
    {"Sniper",
     &buildSniper,
     "Sniper1",
     {101, 156, 211, 266, 376, 431},
     220,
     0.173f,
     {0, 0, 0, 1},
     {0.0f, 1.0f, 1.0f, 1.0f}},
    {"Bazouka",
     &buildBazouka,
     "Bazouka1",
     {101, 161, 221, 281, 341, 401},
     220,
     0.15f,
     {0, 0, 0, 0},
     {1, 1, 1, 1}},
};

// Arms the blue fighter with the weapon of the current row. The weapon is looked up among hidden
// objects too and then shown, and its component is found by type name, so one Firearm pointer
// serves all three.
class FirearmTest : public ::testing::TestWithParam<FirearmCase> {
 protected:
  Duel duel{true, true, -4.0f, 40.0f};
  World& w = duel.w;
  GameObject* weapon = nullptr;
  Firearm* gun = nullptr;

  void SetUp() override {
    testing::buildSettings(w);
    GetParam().build(w, mountOf(duel.blue, false, duel.arena));
    weapon = w.findIncludingHidden(GetParam().object);
    ASSERT_NE(weapon, nullptr);
    weapon->setActive(true);
    gun = dynamic_cast<Firearm*>(weapon->componentByType(GetParam().name));
    ASSERT_NE(gun, nullptr);
  }

  // Ordinary shots are counted by their sound, so a shot that makes no sound would not be seen by
  // these tests.
  int shots() const { return duel.played(Clip::Shot); }
};

TEST_P(FirearmTest, FiresByItselfWhileAimedAndReloadsAfterFourShots) {
  std::vector<int> at;
  duel.stick(0, Vec2{0.25f, 0.0f});
  const int last = GetParam().shotSteps.back();
  for (int step = 1; step <= last; ++step) {
    // Comparing the count before and after each frame gives the exact step of each shot, so a
    // drift of a single step fails the test.
    const int before = shots();
    w.stepFrame();
    if (shots() > before) at.push_back(step);
  }
  EXPECT_EQ(at, GetParam().shotSteps);
}

TEST_P(FirearmTest, EachShotLeavesTheMuzzleWithItsDamage) {
  duel.stick(0, Vec2{0.25f, 0.0f});
  // One step past the warm-up is the step of the first shot, which takes the first projectile of
  // the array.
  steps(w, kWarmUpSteps + 1);
  GameObject* shot = gun->arrow[0].get();
  ASSERT_TRUE(shot->activeSelf());
  EXPECT_GT(shot->get<Rigidbody>()->velocity().length(), 5.0f);
  if (GetParam().shotDamage > 0.0f) {
    EXPECT_FLOAT_EQ(shot->get<CollisionWeapon>()->DAMAGE, GetParam().shotDamage);
  }
  EXPECT_EQ(gun->ShootNumber, 1);
  EXPECT_EQ(gun->CoolDownShoot, 0);
}

TEST_P(FirearmTest, NoShotWithoutAimNorWithEveryProjectileOut) {
  steps(w, kWarmUpSteps + 50);
  EXPECT_EQ(shots(), 0) << "the stick is centred";
  // Shows every projectile by hand, which to the weapon means that none is free to fire.
  for (ObjectRef& r : gun->arrow) r->setActive(true);
  duel.stick(0, Vec2{0.25f, 0.0f});
  steps(w, 3);
  EXPECT_EQ(shots(), 0) << "every projectile is out";
  // The counter runs up from zero, so a value below 3 after three steps means it was started
  // afresh even though nothing left the barrel. The shot count stays at 0, so a blocked shot does
  // not bring the reload nearer.
  EXPECT_LT(gun->CoolDownShoot, 3) << "the interval passes all the same";
  EXPECT_EQ(gun->ShootNumber, 0);
}

TEST_P(FirearmTest, TheBigShotSpendsItsCooldownAndTheSpriteShowsIt) {
  steps(w, 5);
  EXPECT_EQ(gun->gunsprite->color, GetParam().readyBlue) << "ready from the start";
  steps(w, kWarmUpSteps);
  duel.stick(0, Vec2{0.25f, 0.0f});
  steps(w, 3);
  EXPECT_TRUE(gun->PowerhitReady);
  duel.stick(0, std::nullopt);
  // Taken just before the frame of the release, so that an ordinary shot in that same frame would
  // show up as one too many.
  const int ordinary = shots();
  w.stepFrame();
  EXPECT_EQ(shots(), ordinary) << "letting go stops the ordinary fire in that step";
  EXPECT_EQ(gun->Cooldown, GetParam().cooldown);
  EXPECT_TRUE(gun->SuperBullet->activeSelf());
  EXPECT_EQ(duel.played(gun->PowerAbilityBigShot), 1);
  w.stepFrame();
  // Checked one frame after the shot, when the sprite has had a frame to follow the cooldown.
  EXPECT_EQ(gun->gunsprite->color, GetParam().recharging);
  EXPECT_GT(gun->SuperBullet->get<Rigidbody>()->velocity().length(), 5.0f);
  // A second release during the cooldown does nothing.
  duel.stick(0, Vec2{0.25f, 0.0f});
  steps(w, 3);
  duel.stick(0, std::nullopt);
  w.stepFrame();
  EXPECT_EQ(duel.played(gun->PowerAbilityBigShot), 1);
}

TEST_P(FirearmTest, TheComputerFiresWhileItAims) {
  GetParam().build(w, mountOf(duel.red, true, duel.arena));
  std::string redName = GetParam().object;
  // The two sides' objects differ only in the last character, as in Shoot1 and Shoot2.
  redName.back() = '2';
  GameObject* red = w.findIncludingHidden(redName);
  ASSERT_NE(red, nullptr);
  red->setActive(true);
  // Chasing blue, its aim is never centred: ordinary shots go.
  testing::computerChasesThenPauses(duel, kWarmUpSteps + 2);
  EXPECT_GE(shots(), 1);
}

INSTANTIATE_TEST_SUITE_P(Firearms, FirearmTest, ::testing::ValuesIn(kCases),
                         [](const auto& param) { return std::string(param.param.name); });

// The weapon-specific big shots.
class BigShotTest : public ::testing::Test {
 protected:
  Duel duel{true, false, -4.0f};
  World& w = duel.w;

  template <class T>
  T& arm(void (*build)(World&, const WeaponMount&), const char* name, Vec2 aim) {
    testing::buildSettings(w);
    build(w, mountOf(duel.blue, false, duel.arena));
    GameObject* o = w.findIncludingHidden(name);
    o->setActive(true);
    steps(w, kWarmUpSteps);
    duel.stick(0, aim);
    steps(w, 30);
    duel.stick(0, std::nullopt);
    steps(w, 1);
    return *o->get<T>();
  }
};

TEST_F(BigShotTest, TheGunFiresAFanOfThree) {
  Gun& g = arm<Gun>(&buildGun, "Shoot1", {0.25f, 0.0f});
  const float r = g.SuperBullet->rotation();
  EXPECT_TRUE(g.SuperBullet1->activeSelf() && g.SuperBullet2->activeSelf());
  EXPECT_NEAR(g.SuperBullet1->rotation() - r, 10.0f, 0.5f);
  EXPECT_NEAR(g.SuperBullet2->rotation() - r, -10.0f, 0.5f);
  const Vec2 a = g.SuperBullet1->get<Rigidbody>()->velocity();
  const Vec2 b = g.SuperBullet2->get<Rigidbody>()->velocity();
  // The arctangent of cross and dot products gives the signed angle from the first velocity to the
  // second: from +10 to −10 degrees is −20. This proves that the bullets fly apart and are not
  // merely drawn turned.
  EXPECT_NEAR(std::atan2(a.x * b.y - a.y * b.x, a.dot(b)) * kRadToDeg, -20.0f, 1.0f);
}

TEST_F(BigShotTest, TheRifleShotIsTurnedHalfRoundAndFliesAlongTheBarrel) {
  Sniper& s = arm<Sniper>(&buildSniper, "Sniper1", {0.25f, 0.0f});
  GameObject& rifle = s.object();
  // Adding 720 before the remainder keeps it positive: a difference of −180 becomes 540, and then
  // 180.
  EXPECT_NEAR(std::fmod(s.SuperBullet->rotation() - rifle.rotation() + 720.0f, 360.0f), 180.0f,
              2.0f);
  const Vec2 v = s.SuperBullet->get<Rigidbody>()->velocity();
  // A dot product above 0.95 allows about 18 degrees between the flight and the barrel.
  EXPECT_GT(v.normalized().dot(rifle.up()), 0.95f);
}

TEST_F(BigShotTest, TheGunSmokesWhileItReloads) {
  testing::buildSettings(w);
  buildGun(w, mountOf(duel.blue, false, duel.arena));
  GameObject* o = w.findIncludingHidden("Shoot1");
  o->setActive(true);
  Gun& g = *o->get<Gun>();
  duel.stick(0, Vec2{0.25f, 0.0f});
  // The shots fall on steps 101, 141, 181 and 221, so step 220 is the last one before the reload
  // begins.
  steps(w, 220);
  EXPECT_FALSE(g.Fumer->activeSelf()) << "three shots so far";
  steps(w, 1);
  EXPECT_TRUE(g.Fumer->activeSelf()) << "the fourth shot starts the reload";
  EXPECT_EQ(g.ReloadTime, 110);
}

TEST_F(BigShotTest, ARocketSetsOffTheSharedBlastWhereItLands) {
  testing::buildSettings(w);
  buildBazouka(w, mountOf(duel.blue, false, duel.arena));
  GameObject* o = w.findIncludingHidden("Bazouka1");
  o->setActive(true);
  Bazouka& b = *o->get<Bazouka>();
  // The first projectile of the array is the first to be fired, so its effect is the one to watch.
  GameObject* blast = b.arrow[0]->get<ball>()->shootExplosion.get();
  ASSERT_NE(blast, nullptr);
  ASSERT_NE(blast->get<explosion>(), nullptr);
  duel.stick(0, Vec2{0.1f, -0.25f});  // at the floor
  int n = 0;
  while (!blast->activeSelf() && n < 200) {
    w.stepFrame();
    ++n;
  }
  ASSERT_TRUE(blast->activeSelf()) << "the rocket never landed";
  EXPECT_LT(blast->position().y, 1.0f) << "on the floor";
  const float start = blast->localScale().x;
  steps(w, 4);
  EXPECT_GT(blast->localScale().x, start) << "the blast grows";
}

struct RecoilCase {
  Vec2 aim;
  int recul;
  bool lifted;
};

// Takes the parameter through WithParamInterface because BigShotTest is already a Test;
// TestWithParam would bring in a second Test base.
class RecoilTest : public BigShotTest, public ::testing::WithParamInterface<RecoilCase> {};

TEST_P(RecoilTest, SteeplyDownTheRocketLiftsTheLauncherElseItKicksAlongItsAxis) {
  const RecoilCase k = GetParam();
  Bazouka& b = arm<Bazouka>(&buildBazouka, "Bazouka1", k.aim);
  EXPECT_EQ(b.PowerRecul, k.recul);
  EXPECT_FLOAT_EQ(b.SuperBullet->rotation(), 0.0f) << "drawn upright";
  EXPECT_TRUE(b.rb->freezeRotation());
  float rise = 0.0f;
  for (int i = 0; i < 5; ++i) {
    // Keeps the highest upward speed over five frames, so the test does not rely on the frame in
    // which the push shows.
    rise = std::max(rise, b.rb->velocity().y);
    w.stepFrame();
  }
  if (k.lifted) {
    EXPECT_GT(rise, 5.0f);
  }
  // The cooldown starts at 220, so 50 steps bring it to 170. The five frames of the loop above
  // have already run, which puts this check just past that point.
  steps(w, 220 - 170);
  EXPECT_FALSE(b.rb->freezeRotation()) << "free again when the cooldown reaches 170";
}

// The aims lie about 79, 0 and 35 degrees below the horizontal. Only the first lifts, so pointing
// downwards is not enough by itself.
INSTANTIATE_TEST_SUITE_P(Aims, RecoilTest,
                         ::testing::Values(RecoilCase{{0.05f, -0.25f}, Bazouka::kLift, true},
                                           RecoilCase{{0.25f, 0.0f}, Bazouka::kKick, false},
                                           RecoilCase{{0.2f, -0.14f}, Bazouka::kKick, false}));

// The projectile's end: it flies on until its first contact and vanishes
// a few steps later, sooner against a weapon, and sets off its effect.
struct ContactCase {
  const char* tag;
  bool instant;
  bool violet;
  int stepsToVanish;  // after the step of the contact
};

class BallTest : public ::testing::TestWithParam<ContactCase> {};

TEST_P(BallTest, VanishesAfterItsFirstContactAndSetsOffItsEffect) {
  const ContactCase k = GetParam();
  World w;
  w.physics().setGravity({0, 0});
  GameObject& effect = w.create("Impact");
  effect.setActive(false);
  GameObject& wall = w.create("mur");
  wall.setTag(k.tag);
  wall.setPosition(Vec2{3.0f, 0.0f});
  wall.add<BoxCollider>().setSize({1.0f, 4.0f});
  GameObject& shot = w.create("ball");
  shot.add<Rigidbody>().setBullet(true);
  shot.add<CircleCollider>().setRadius(0.1f);
  auto& b = shot.add<ball>();
  b.shootExplosion = ObjectRef(effect);
  b.InstantDestroy = k.instant;
  b.IsViolet = k.violet;
  shot.get<Rigidbody>()->setVelocity({20.0f, 0.0f});
  int n = 0;
  // A TimeDestroy above zero is the sign of the first contact; counting starts only from there, so
  // the length of the flight does not matter.
  while (b.TimeDestroy <= 0 && n < 60) {
    w.stepFrame();
    ++n;
  }
  ASSERT_GT(b.TimeDestroy, 0) << "never touched the wall";
  int vanish = 0;
  while (shot.activeSelf() && vanish < 10) {
    w.stepFrame();
    ++vanish;
  }
  EXPECT_EQ(vanish, k.stepsToVanish);
  EXPECT_EQ(effect.activeSelf(), !k.violet);
  if (!k.violet) {
    // The wall's near face is at 3 − 0.5 = 2.5, and a radius of 0.1 puts the projectile's centre
    // at 2.4 on contact. The tolerance leaves room for the distance covered in a step.
    EXPECT_LT(distance(effect.position().xy(), Vec2{2.4f, 0.0f}), 0.6f);
  }
}

// Against the plain wall it takes 4 steps, a weapon shortens that to 3 and InstantDestroy to 1.
// The violet one keeps the 4 steps but sets off no effect.
INSTANTIATE_TEST_SUITE_P(Contacts, BallTest,
                         ::testing::Values(ContactCase{"mur", false, false, 4},
                                           ContactCase{"arme", false, false, 3},
                                           ContactCase{"mur", true, false, 1},
                                           ContactCase{"membre", false, true, 4}));

}  // namespace
}  // namespace fm
