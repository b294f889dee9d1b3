// The random skin drop: one chance in five, a bit from 1–25 of the drop
// set, the "SkinSuccess" banner and the success sound for a new one, the
// survival banner's place and timeout. The drop records nothing.
#include "skins/skin_drop.h"

#include <gtest/gtest.h>

#include <climits>
#include <set>

#include "skin_fixture.h"

namespace fm {
namespace {

using skintest::MenuWorld;

TEST(SkinDropBits, HighestPowerOfTwoNotAbove) {
  struct Case {
    int n, want;
  };
  for (const Case& c : std::vector<Case>{{-5, 0},
                                         {0, 0},
                                         {1, 1},
                                         {2, 2},
                                         {3, 2},
                                         {1023, 512},
                                         {1024, 1024},
                                         {8380417, 1 << 22},
                                         {INT_MAX, 1 << 30}})
    EXPECT_EQ(skins::highestPowerOfTwo(c.n), c.want) << c.n;
}

struct Drop {
  MenuWorld m;
  GameObject* banner = nullptr;
  AudioSource* effects = nullptr;

  explicit Drop(const char* scene = "Skins") {
    m.load(
        [this](World& w) {
          GameObject& s = w.create("SoundEffect");
          effects = &s.add<AudioSource>();
          GameObject& holder = w.create("Banner holder");
          banner = &w.create(skins::kBannerName, &holder);
          banner->setLocalPosition({40, 200, -6});
          banner->add<Sprite>(Shape::Capsule, Vec2{400, 90}, Color{1, 0.8f, 0.2f, 1})
              .setDrawn(false);
        },
        scene);
  }
  bool bannerDrawn() const { return banner->get<Sprite>()->drawn(); }
  int successPlays() {
    int n = 0;
    for (auto& p : m.w.services().audio->played()) n += p.clip == Clip::Success;
    return n;
  }
};

// What the two draws of a seed give: no drop, or the bit drawn.
struct Roll {
  bool drop;
  int k;
};
Roll rollFor(std::uint64_t seed) {
  Random r(seed);
  if (r.range(0, 4) != 1) return {false, 0};
  return {true, r.range(1, 25)};
}

TEST(SkinDrop, AboutOneCallInFiveDropsAndTheBitRunsFromOneToTwentyFive) {
  Drop d;
  Log& log = d.m.w.services().log;
  // Drops per owned set over the same seeds: everything free, bits 1–25
  // owned, all but bit 25 owned, all but bit 1 owned.
  const int allBits = ((1 << 26) - 1) & ~1;
  const std::vector<int> owned = {1, allBits, allBits & ~(1 << 25), allBits & ~(1 << 1)};
  std::vector<int> fresh(owned.size()), old(owned.size());
  for (std::uint64_t seed = 1; seed <= 1500; ++seed)
    for (std::size_t i = 0; i < owned.size(); ++i) {
      d.m.gm().SkinNumber = owned[i];
      d.m.w.services().random.setSeed(seed);
      log.clear();
      skins::AddSkinRandom(d.m.gm());
      fresh[i] += log.contains("New SKIN");
      old[i] += log.contains("SKIN déja possédé");
    }
  EXPECT_GT(fresh[0], 240);  // one in five of 1500
  EXPECT_LT(fresh[0], 360);
  EXPECT_EQ(old[0], 0);
  EXPECT_EQ(fresh[1], 0);  // every bit the drop can draw is owned
  EXPECT_EQ(old[1], fresh[0]);
  // The two ends of the range come up, about one drop in 25 each.
  EXPECT_GT(fresh[2], 2);
  EXPECT_LT(fresh[2], 30);
  EXPECT_GT(fresh[3], 2);
  EXPECT_LT(fresh[3], 30);
  EXPECT_EQ(fresh[2] + old[2], fresh[0]);
}

TEST(SkinDrop, ANewBitShowsTheBannerAndPlaysTheSuccessSound) {
  int checked = 0;
  for (std::uint64_t seed = 1; seed <= 60; ++seed) {
    Drop d;
    d.m.gm().SkinNumber = 1;
    d.m.w.services().random.setSeed(seed);
    const Roll r = rollFor(seed);
    skins::AddSkinRandom(d.m.gm());
    Log& log = d.m.w.services().log;
    if (!r.drop) {
      EXPECT_FALSE(log.contains("New SKIN") || log.contains("SKIN déja possédé")) << seed;
      EXPECT_FALSE(d.bannerDrawn());
      EXPECT_EQ(d.successPlays(), 0);
      continue;
    }
    ++checked;
    EXPECT_TRUE(log.contains("New SKIN")) << seed;
    EXPECT_TRUE(d.bannerDrawn());
    EXPECT_EQ(d.m.gm().SkinWinAffiche.get(), d.banner);
    EXPECT_EQ(d.m.gm().source.get(), d.effects);
    ASSERT_EQ(d.successPlays(), 1);
    EXPECT_FLOAT_EQ(d.m.w.services().audio->played().back().volume, 1.0f);
    // Announced only: the bit set is read again, never written.
    EXPECT_FALSE(d.m.prefs().hasKey(keys::kSkin));
    EXPECT_EQ(d.m.gm().SkinNumber, 1);
  }
  EXPECT_GE(checked, 5);
}

TEST(SkinDrop, OwnedBitsOfTheSurvivorSetChangeNothing) {
  int owned = 0, fresh = 0;
  for (std::uint64_t seed = 1; seed <= 400; ++seed) {
    const Roll r = rollFor(seed);
    if (!r.drop) continue;
    Drop d;
    d.m.gm().SkinNumber = 8380417;  // bit 0 and bits 13–22
    d.m.w.services().random.setSeed(seed);
    skins::AddSkinRandom(d.m.gm());
    const bool isOwned = r.k >= 13 && r.k <= 22;
    Log& log = d.m.w.services().log;
    EXPECT_EQ(log.contains("SKIN déja possédé"), isOwned) << "k=" << r.k;
    EXPECT_EQ(log.contains("New SKIN"), !isOwned) << "k=" << r.k;
    EXPECT_EQ(d.bannerDrawn(), !isOwned);
    EXPECT_EQ(d.m.gm().limitNumber, 1 << 22);
    (isOwned ? owned : fresh)++;
  }
  EXPECT_GT(owned, 0);
  EXPECT_GT(fresh, 0);
}

// The first seed whose roll drops a bit outside `owned`.
std::uint64_t newDropSeed(int owned) {
  for (std::uint64_t seed = 1;; ++seed) {
    Roll r = rollFor(seed);
    if (r.drop && (owned & (1 << r.k)) == 0) return seed;
  }
}

TEST(SkinDrop, ANewDropReloadsTheSetFromTheStore) {
  Drop d;
  d.m.prefs().setInt(keys::kSkin, 6);
  d.m.gm().SkinNumber = 1;
  d.m.w.services().random.setSeed(newDropSeed(7));
  skins::AddSkinRandom(d.m.gm());
  EXPECT_EQ(d.m.gm().SkinNumber, 6);
  EXPECT_EQ(d.m.prefs().getInt(keys::kSkin), 6);
}

TEST(SkinDrop, InSurvivalTheBannerMovesAndGoesAfterTwoSecondsInTheDuel) {
  Drop d("duel");
  d.m.gm().Survival = true;
  d.m.gm().SkinNumber = 1;
  d.m.w.services().random.setSeed(newDropSeed(1));
  skins::AddSkinRandom(d.m.gm());
  ASSERT_TRUE(d.bannerDrawn());
  EXPECT_EQ(d.banner->localPosition(), (Vec3{-150.24f, -116.44f, -6}));
  d.m.steps(95);  // 1.9 s
  EXPECT_TRUE(d.bannerDrawn());
  d.m.steps(10);
  EXPECT_FALSE(d.bannerDrawn());
}

TEST(SkinDrop, OutsideTheDuelOrOutsideSurvivalTheBannerStays) {
  for (bool survival : {false, true}) {
    Drop d(survival ? "Skins" : "duel");
    d.m.gm().Survival = survival;
    d.m.w.services().random.setSeed(newDropSeed(1));
    skins::AddSkinRandom(d.m.gm());
    ASSERT_TRUE(d.bannerDrawn());
    EXPECT_EQ(d.banner->localPosition(),
              survival ? (Vec3{-150.24f, -116.44f, -6}) : (Vec3{40, 200, -6}));
    d.m.steps(200);
    EXPECT_TRUE(d.bannerDrawn()) << survival;
  }
}

}  // namespace
}  // namespace fm
