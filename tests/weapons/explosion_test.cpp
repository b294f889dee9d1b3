// The shared blast: growth per step, the pause at the first fighter it
// touches, reuse from a pool, and the pool rule itself.
#include "weapons/explosion.h"

#include <gtest/gtest.h>

#include <vector>

#include "match/barre.h"
#include "platform/physics.h"

namespace fm {
namespace {

// Builds one blast tied to the red health bar, without gravity, so that nothing but the blast
// itself moves or changes the scene between steps.
class ExplosionTest : public ::testing::Test {
 protected:
  World w;
  GameObject* blast = nullptr;
  explosion* e = nullptr;
  barre* bar = nullptr;

  void SetUp() override {
    w.physics().setGravity({0, 0});
    bar = &w.create("Barre Droite").add<barre>();
    bar->SurvivalModeOff = true;
    ExplosionLook look;
    look.lifetime = 400;
    blast = &weapon_effects::buildExplosion(w, "Explosion", look, Ref<barre>(bar));
    e = blast->get<explosion>();
    w.stepFrame();
  }

  void steps(int n) {
    for (int i = 0; i < n; ++i) w.fixedStep();
  }
};

TEST_F(ExplosionTest, GrowsOneUnitOfScaleEveryStepFromItsStart) {
  weapon_effects::setOff(*blast, {3, 0});
  steps(1);
  EXPECT_FLOAT_EQ(blast->localScale().x, 1.0f);
  steps(4);
  EXPECT_FLOAT_EQ(blast->localScale().x, 5.0f);
  // The stored size runs one ahead of the scale in use: after five steps the scale is 5 and taille
  // already holds 6 for the next one.
  EXPECT_FLOAT_EQ(e->taille, 6.0f);
}

TEST_F(ExplosionTest, TheFirstFighterItReachesStopsItAndItNoLongerCollides) {
  // A red body part beside the blast's centre, inside its reach after a
  // few steps of growth.
  GameObject& part = w.create("Tete (3)");
  part.setLayer(11);
  part.setTag("tete");
  part.setPosition(Vec2{1.2f, 0});
  part.add<Rigidbody>().setMass(1.0f);
  part.add<CircleCollider>().setRadius(0.3f);
  weapon_effects::setOff(*blast, {0, 0});
  int grown = 0;
  // The reach is found by stepping, not computed, so the test does not depend on the exact step of
  // contact; twenty steps are the limit.
  while (!e->STOP && grown < 20) {
    steps(1);
    ++grown;
  }
  ASSERT_TRUE(e->STOP) << "the blast never reached the head";
  EXPECT_LT(bar->Hp, 1.0f);
  EXPECT_FALSE(e->collision->enabled());
  const float scale = blast->localScale().x;
  // The end of the pause is only bracketed: nothing may change in 150 steps, and growth must be
  // back by 210.
  steps(150);
  EXPECT_FLOAT_EQ(blast->localScale().x, scale) << "paused after its first touch";
  steps(60);
  EXPECT_GT(blast->localScale().x, scale) << "grows again once the pause is over";
}

TEST_F(ExplosionTest, ShownAgainFromAPoolItStartsWholeAndColliding) {
  weapon_effects::setOff(*blast, {0, 0});
  steps(6);
  // Puts the blast by hand in the state a touch leaves behind, stopped and with its collider off,
  // then hides it as a pool would. Setting it off again must undo all of this.
  e->STOP = true;
  e->collision->setEnabled(false);
  blast->setActive(false);
  w.stepFrame();
  weapon_effects::setOff(*blast, {5, 0});
  steps(1);
  EXPECT_FALSE(e->STOP);
  EXPECT_TRUE(e->collision->enabled());
  // Six steps had already been grown, so a scale of 1 shows that the growth restarted instead of
  // carrying on.
  EXPECT_FLOAT_EQ(blast->localScale().x, 1.0f);
  EXPECT_FLOAT_EQ(blast->position().x, 5.0f);
}

TEST(WeaponPool, TakesTheFirstHiddenObjectInArrayOrderAndNeverGrows) {
  World w;
  std::vector<ObjectRef> pool;
  for (const char* n : {"a", "b", "c"}) {
    GameObject& o = w.create(n);
    o.setActive(false);
    pool.emplace_back(&o);
  }
  pool[0]->setActive(true);
  // With a shown, b is the first hidden one; c is hidden as well but comes later.
  EXPECT_EQ(weapon_effects::firstFree(pool), pool[1].get());
  pool[1]->setActive(true);
  pool[2]->setActive(true);
  EXPECT_EQ(weapon_effects::firstFree(pool), nullptr);
  w.destroy(*pool[1]);
  w.stepFrame();
  pool[0]->setActive(false);
  EXPECT_EQ(weapon_effects::firstFree(pool), pool[0].get()) << "a destroyed entry is skipped";
}

}  // namespace
}  // namespace fm
