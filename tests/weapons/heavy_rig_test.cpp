// The templates of the hammer, axe, pickaxe, scythe, katana and knife on
// two real fighters: built hidden on both hands, shown by the chooser,
// held by the hand, and their effects going with a weapon nobody chose.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "match/effacable.h"
#include "weapons/catalog.h"
#include "weapons/fighters_bench.h"
#include "weapons/melee/faux.h"
#include "weapons/melee/hache.h"
#include "weapons/melee/hache_rig.h"

namespace fm {
namespace {

struct Template {
  int number;
  std::vector<const char*> blueObjects;  // with their red twins ("1" -> "2", "11" -> "22")
  std::vector<const char*> blueEffects;  // effect objects that go with the weapon
};

const std::vector<Template>& templates() {
  static const std::vector<Template> list = {
      {2, {"Marteau11", "Marteau1"}, {}},
      {19, {"Hache1"}, {"Montagne1"}},
      {27, {"Pioche11", "Pioche1"}, {"Tnt1", "Rocher1", "Piston1", "ExplosionPioche1"}},
      {17, {"Faux1"}, {"FauxCercle1"}},
      {14, {"Katana1"}, {}},
      {12, {"Knife1"}, {"SliceKnife1"}},
  };
  return list;
}

class HeavyRig : public testing_bench::FightersBench,
                 public ::testing::WithParamInterface<Template> {};

TEST_P(HeavyRig, WaitsHiddenOnItsSideAndIsInTheCatalog) {
  const Template& t = GetParam();
  const WeaponEntry* entry = weapon_catalog::find(t.number);
  ASSERT_NE(entry, nullptr);
  EXPECT_NE(entry->build, nullptr);
  for (const char* blueName : t.blueObjects) {
    for (bool isRed : {false, true}) {
      const std::string name = isRed ? weapon_catalog::redName(blueName) : blueName;
      GameObject* o = w.findIncludingHidden(name);
      ASSERT_NE(o, nullptr) << name;
      EXPECT_FALSE(o->activeInHierarchy()) << name;
      EXPECT_NE(o->get<Effacable>(), nullptr) << name;
      EXPECT_EQ(o->tag(), "arme") << name;
      EXPECT_EQ(o->layer(), isRed ? 12 : 9) << name;
      GameObject* hand = (isRed ? red : blue).hand.get();
      bool underHand = false;
      for (GameObject* p = o->parent(); p; p = p->parent()) underHand = underHand || p == hand;
      EXPECT_TRUE(underHand) << name;
    }
  }
}

TEST_P(HeavyRig, TheChooserShowsItAndAWeaponNobodyChoseGoesWithItsEffects) {
  const Template& t = GetParam();
  choose(t.number, 1);
  for (const char* blueName : t.blueObjects) {
    GameObject* o = w.find(blueName);
    ASSERT_NE(o, nullptr) << blueName;
    EXPECT_TRUE(o->activeInHierarchy());
    EXPECT_EQ(w.findIncludingHidden(weapon_catalog::redName(blueName)), nullptr);
  }
  for (const char* effect : t.blueEffects) {
    EXPECT_NE(w.findIncludingHidden(effect), nullptr) << effect;
    EXPECT_EQ(w.findIncludingHidden(weapon_catalog::redName(effect)), nullptr) << effect;
  }
}

TEST_P(HeavyRig, HeldByTheHandWhileTheFighterMoves) {
  const Template& t = GetParam();
  choose(t.number, t.number);
  GameObject* weapon = w.find(t.blueObjects.back());
  ASSERT_NE(weapon, nullptr);
  const float reach = distance(weapon->position().xy(), blue.steering->position().xy()) + 0.3f;
  w.services().input.forceStick(0, Vec2{0.25f, 0.1f});
  steps(80);
  w.services().input.forceStick(0, std::nullopt);
  steps(40);
  EXPECT_LT(distance(weapon->position().xy(), blue.steering->position().xy()), reach);
  EXPECT_TRUE(std::isfinite(weapon->position().x));
}

class AxeMountainUnderAFighter : public testing_bench::FightersBench {};

INSTANTIATE_TEST_SUITE_P(Weapons, HeavyRig, ::testing::ValuesIn(templates()),
                         [](const ::testing::TestParamInfo<Template>& p) {
                           return "weapon" + std::to_string(p.param.number);
                         });

// The axe's mountain rising under the red fighter lifts it out of the
// rock rather than trapping it inside.
TEST_F(AxeMountainUnderAFighter, LiftsTheFighterOntoTheRock) {
  choose(19, 1);
  steps(60);
  GameObject* mountain = w.findIncludingHidden("Montagne1");
  ASSERT_NE(mountain, nullptr);
  Montagne* m = mountain->get<Montagne>();
  ASSERT_NE(m, nullptr);
  const float feetBefore = red.feet[0]->position().y;
  mountain->setPosition(Vec2{red.body->position().x, 0.0f});
  mountain->setRotation(0.0f);
  mountain->setActive(true);
  const float peak = m->Maxtaille * m->rationGrossi;
  float highest = feetBefore;
  for (int i = 0; i < 120; ++i) {
    w.stepFrame();
    for (GameObject* part : {red.body.get(), red.head.get(), red.feet[0].get()}) {
      ASSERT_TRUE(std::isfinite(part->position().x) && std::isfinite(part->position().y));
    }
    highest = std::max(highest, red.feet[0]->position().y);
  }
  EXPECT_GT(highest, feetBefore + peak * 0.5f) << "the rock pushed the fighter up";
  EXPECT_LT(redBar->Hp, 1.0f) << "the rising rock hurts the opponent";
  EXPECT_FLOAT_EQ(blueBar->Hp, 1.0f);
}

// The mountain raised on the floor with its base a little above it, as
// where the axe lands: the solid rock is the drawn peak at every stage of
// its growth, reaches down into the ground with no overhang at its foot,
// and is gone with the mountain.
class AxeMountainShape : public testing_bench::FightersBench {
 protected:
  static constexpr float kBaseHeight = 0.5f;  // the axe's centre above the floor
  GameObject* mountain = nullptr;

  void raise() {
    choose(19, 1);
    mountain = w.findIncludingHidden("Montagne1");
    ASSERT_NE(mountain, nullptr);
    mountain->setPosition(Vec2{0.0f, kBaseHeight});
    mountain->setRotation(0.0f);
    mountain->setActive(true);
  }
  bool rockAt(Vec2 p) {
    for (Collider* c : w.physics().overlapPointAll(p, 1u << 10))
      for (GameObject* o = &c->object(); o; o = o->parent())
        if (o == mountain) return true;
    return false;
  }
};

TEST_F(AxeMountainShape, TheRockIsTheDrawnPeakAsItGrowsAndGoesWithTheMountain) {
  raise();
  // The drawn peak: its top `size` above the base, its sides at 45 degrees.
  struct Probe {
    const char* where;
    float height;  // above the floor, as a share of the peak's height over it
    float across;  // from the middle, as a share of the peak's half-width there
    bool solid;
  };
  const Probe probes[] = {
      {"under the top", 0.95f, 0.0f, true}, {"above the top", 1.05f, 0.0f, false},
      {"inside a side", 0.5f, 0.9f, true},  {"outside a side", 0.5f, 1.1f, false},
      {"at the foot", 0.01f, -0.9f, true},  {"beyond the foot", 0.01f, 1.1f, false},
  };
  int stepsShown = 0;
  for (int stage : {3, 12, 60}) {
    for (; stepsShown < stage; ++stepsShown) w.stepFrame();
    const float size = mountain->localScale().y;
    const float top = kBaseHeight + size;  // above the floor
    ASSERT_GT(top, 0.0f);
    for (const Probe& p : probes) {
      const float y = top * p.height;
      // Early on the rock is too small to reach the floor: its foot then
      // stands on air, so only the probes on the peak itself apply.
      if (y < kBaseHeight - size * 0.3f) continue;
      const float halfWidth = top - y;
      EXPECT_EQ(rockAt({halfWidth * p.across, y}), p.solid)
          << p.where << " after " << stage << " steps (size " << size << ")";
    }
  }
  const float top = kBaseHeight + mountain->localScale().y;
  EXPECT_GT(top, kBaseHeight + 2.0f) << "grown to the height of a fighter";
  for (; stepsShown < hache_rig::kMountainLife; ++stepsShown) w.stepFrame();
  EXPECT_FALSE(mountain->activeSelf());
  EXPECT_FALSE(rockAt({0.0f, top * 0.5f})) << "the rock goes with the mountain";
}

// The scythe's ghost ends while the ghost stands inside the other
// fighter: the two come apart without flying off, each whole.
class ScytheGhostInsideABody : public testing_bench::FightersBench {};

TEST_F(ScytheGhostInsideABody, EndsWithBothFightersWholeAndNearby) {
  choose(17, 1);
  steps(110);
  Faux* scythe = w.find("Faux1")->get<Faux>();
  ASSERT_NE(scythe, nullptr);
  w.services().input.forceStick(0, Vec2{0.25f, 0});
  steps(2);
  w.services().input.forceStick(0, std::nullopt);
  w.stepFrame();
  ASSERT_TRUE(scythe->ghost());
  // The ghost walks into red: every blue part moved onto red's place.
  const Vec2 shift = red.body->position().xy() - blue.body->position().xy();
  for (Rigidbody* rb : blue.root->getAllInChildren<Rigidbody>(false))
    rb->object().setPosition(rb->object().position().xy() + shift);
  while (scythe->ghost()) w.stepFrame();
  float fastest = 0.0f;
  for (int i = 0; i < 100; ++i) {
    w.stepFrame();
    for (const FighterRig* f : {&blue, &red})
      for (Rigidbody* rb : f->root->getAllInChildren<Rigidbody>(false)) {
        const Vec2 p = rb->position();
        ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y)) << rb->object().path();
        fastest = std::max(fastest, rb->velocity().length());
      }
  }
  EXPECT_LT(fastest, 60.0f) << "no part is flung across the arena";
  EXPECT_LT(distance(blue.body->position().xy(), red.body->position().xy()), 6.0f);
  for (const FighterRig* f : {&blue, &red}) {
    const int layer = f == &blue ? 8 : 11;
    for (GameObject* part : {f->body.get(), f->head.get(), f->legs[0].get(), f->feet[1].get()}) {
      // The pass-through of tangled parts may still hold a part on the
      // neutral layer for a moment; it never stays there.
      EXPECT_TRUE(part->layer() == layer || part->layer() == 20) << part->path();
      EXPECT_GE(part->get<Sprite>()->color.a, 0.99f) << part->path();
    }
  }
  steps(200);
  for (const FighterRig* f : {&blue, &red})
    for (GameObject* part : {f->body.get(), f->head.get(), f->legs[0].get()})
      EXPECT_EQ(part->layer(), f == &blue ? 8 : 11) << part->path();
}

}  // namespace
}  // namespace fm
