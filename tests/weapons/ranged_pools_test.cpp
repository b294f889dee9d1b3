// The pools of the hook, the firearms, the portal gun, the wand and the
// brush on two real fighters with every weapon attached: a weapon that
// nobody chose goes at match start and takes its pools with it; a chosen
// one keeps them, hidden until used.
#include <gtest/gtest.h>

#include <string>

#include "match/barre.h"
#include "scenes/weapon_rigs.h"
#include "settings/game_manager.h"
#include "weapons/weapon_fixture.h"

namespace fm {
namespace {

class RangedPoolsTest : public ::testing::Test {
 protected:
  testing::Duel duel{true, true, -6.0f, 6.0f};
  World& w = duel.w;
  GameManager* gm = nullptr;

  void SetUp() override {
    gm = &testing::buildSettings(w);
    w.create("Main Camera").add<AudioSource>();
    auto* blueBar = &w.create("Barre Gauche").add<barre>();
    auto* redBar = &w.create("Barre Droite").add<barre>();
    blueBar->SurvivalModeOff = redBar->SurvivalModeOff = true;
    attachWeapons(w, duel.blue, {false});
    attachWeapons(w, duel.red, {true});
  }

  void choose(int blue, int red) {
    gm->weaponB = blue;
    gm->weaponR = red;
    buildWeaponChooser(w);
    w.stepFrame();
    w.stepFrame();  // removals take effect at the end of the frame
  }

  // The entries left under a pool holder (none when the holder went).
  int entries(const char* holder) {
    GameObject* o = w.findIncludingHidden(holder);
    return o ? static_cast<int>(o->children().size()) : 0;
  }
  bool shown(const char* holder) {
    GameObject* o = w.findIncludingHidden(holder);
    return o && o->activeInHierarchy();
  }
};

struct PoolCase {
  int weapon;
  const char* blueHolder;
  const char* redHolder;
};

class PoolPerWeaponTest : public RangedPoolsTest, public ::testing::WithParamInterface<PoolCase> {};

TEST_P(PoolPerWeaponTest, OnlyTheSideThatHoldsTheWeaponKeepsItsPool) {
  const PoolCase k = GetParam();
  choose(k.weapon, 1);
  EXPECT_GT(entries(k.blueHolder), 0) << "blue holds the weapon";
  EXPECT_TRUE(shown(k.blueHolder)) << "the holder opens with its weapon";
  EXPECT_EQ(entries(k.redHolder), 0) << "red fights with the sword";
  // Every entry waits hidden until the weapon uses it.
  for (GameObject* e : w.findIncludingHidden(k.blueHolder)->children())
    EXPECT_FALSE(e->activeSelf()) << e->name();
}

INSTANTIATE_TEST_SUITE_P(Weapons, PoolPerWeaponTest,
                         ::testing::Values(PoolCase{4, "BallesBleu", "BallesRouge"},
                                           PoolCase{21, "BallesSniperBleu", "BallesSniperRouge"},
                                           PoolCase{26, "RoquettesBleu", "RoquettesRouge"},
                                           PoolCase{16, "PortalBleu", "PortalRouge"},
                                           PoolCase{5, "SortsBleu", "SortsRouge"},
                                           PoolCase{30, "EncreBleu", "EncreRouge"}),
                         [](const auto& param) { return std::to_string(param.param.weapon); });

TEST_F(RangedPoolsTest, ASwordDuelKeepsNoneOfThem) {
  choose(1, 1);
  for (const char* holder :
       {"BallesBleu", "BallesRouge", "BallesSniperBleu", "RoquettesRouge", "PortalBleu",
        "PortalRouge", "SortsBleu", "SortsRouge", "EncreBleu", "EncreRouge"})
    EXPECT_EQ(entries(holder), 0) << holder;
  EXPECT_EQ(w.findIncludingHidden("Grappin1"), nullptr);
  EXPECT_EQ(w.findIncludingHidden("Grappin22"), nullptr);
}

}  // namespace
}  // namespace fm
