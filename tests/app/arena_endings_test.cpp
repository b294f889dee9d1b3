// Every duel can end: two computer fighters, with health bars off and on,
// in every arena. The suite plays the arenas that hide the boundary frame
// or wall the fighters in; the whole sweep writes docs/arena-endings.md.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "app/demo_mode.h"
#include "scenes/arenas.h"

namespace fm {
namespace {

DemoOptions arenaDuel(int arena, bool health) {
  DemoOptions o;
  o.arena = arena;
  o.healthBars = health;
  o.headless = true;
  o.matchSeconds = 300.0f;
  return o;
}

TEST(ArenaEndings, TheWalledInArenasEndByTheirOwnWayOutWithoutHealthBars) {
  for (int arena : {22, 28, 29})
    for (std::uint64_t seed : {3u, 4u}) {
      const DemoResult r = playDemoMatch(arenaDuel(arena, false), seed);
      EXPECT_EQ(r.ending, DemoEnding::FallOut) << "arena " << arena << " seed " << seed;
      EXPECT_NE(r.winner, "none") << "arena " << arena << " seed " << seed;
    }
}

// The hollows hold both fighters at the bottom: without health bars the
// computer has to drive its opponent up and over a rim.
TEST(ArenaEndings, TheHollowArenasEndByAFallWithoutHealthBars) {
  for (int arena : {3, 5, 7, 17}) {
    const std::uint64_t seed = 1;
    const DemoResult r = playDemoMatch(arenaDuel(arena, false), seed);
    EXPECT_EQ(r.ending, DemoEnding::FallOut) << "arena " << arena << " seed " << seed;
    EXPECT_NE(r.winner, "none") << "arena " << arena << " seed " << seed;
  }
}

// The arenas the sweep plays: FRAYMARK_ENDINGS_ARENAS="3,5,7" picks a few
// (to share a sweep between processes), every duel arena otherwise.
std::vector<int> sweptArenas() {
  const char* env = std::getenv("FRAYMARK_ENDINGS_ARENAS");
  if (!env || !*env) return duelArenaNumbers();
  std::vector<int> picked;
  std::istringstream in(env);
  std::string item;
  while (std::getline(in, item, ','))
    for (int arena : duelArenaNumbers())
      if (item == std::to_string(arena)) picked.push_back(arena);
  return picked;
}

// Minutes of play per arena: run by hand (or with
// --gtest_also_run_disabled_tests) to redraw the table.
TEST(ArenaEndings, DISABLED_WritesTheTableOfHowMatchesEnd) {
  // FRAYMARK_ENDINGS_SEEDS plays more (or fewer) seeds than four.
  const char* seedsEnv = std::getenv("FRAYMARK_ENDINGS_SEEDS");
  const int seeds = seedsEnv && std::atoi(seedsEnv) > 0 ? std::atoi(seedsEnv) : 4;
  const std::vector<int> arenas = sweptArenas();
  std::ostringstream md;
  md << "# How duels end in each arena\n\n"
     << "Two computer fighters at level 10 with swords, " << seeds
     << " seeded matches per arena and setting, at most five minutes of game time each "
        "(`ArenaEndings.DISABLED_WritesTheTableOfHowMatchesEnd` in "
        "`tests/app/arena_endings_test.cpp`). Each cell counts fall-outs / health "
        "knock-outs / matches still running after five minutes, and the mean length in "
        "seconds. Without health bars the computer drives its opponent away from the middle "
        "and up once a duel has lasted 30 s (`PlayerDirection::seekDirection`), so the "
        "hollow arenas end too. To redraw it, in a Release build:\n\n"
        "```\nFRAYMARK_ENDINGS_SEEDS=16 fraymark_tests --gtest_also_run_disabled_tests \\\n"
        "  --gtest_filter='ArenaEndings.DISABLED_*'\n```\n\n"
     << "| Arena | Health bars off | Health bars on |\n|---|---|---|\n";
  int unfinished = 0, unfinishedWithHealth = 0;
  std::map<bool, std::map<std::string, int>> winners;  // by health bars, then side
  for (int arena : arenas) {
    md << "| " << arena << " " << arenaLayout(arena)->title;
    for (bool health : {false, true}) {
      std::map<DemoEnding, int> count;
      double seconds = 0;
      for (int seed = 1; seed <= seeds; ++seed) {
        const DemoResult r =
            playDemoMatch(arenaDuel(arena, health), static_cast<std::uint64_t>(seed));
        ++count[r.ending];
        ++winners[health][r.winner];
        seconds += static_cast<double>(r.steps) * 0.02;
      }
      unfinished += count[DemoEnding::Time];
      if (health) unfinishedWithHealth += count[DemoEnding::Time];
      md << " | " << count[DemoEnding::FallOut] << " / " << count[DemoEnding::Health] << " / "
         << count[DemoEnding::Time] << ", " << static_cast<int>(seconds / seeds) << " s";
    }
    md << " |\n";
  }
  md << "\n"
     << unfinished << " of " << static_cast<int>(arenas.size()) * 2 * seeds
     << " matches were still running after five minutes.\n";
  for (bool health : {false, true})
    md << "\nWith health bars " << (health ? "on" : "off") << " blue won "
       << winners[health]["blue"] << " and red " << winners[health]["red"] << " matches.\n";
  const char* env = std::getenv("FRAYMARK_ENDINGS_OUT");
  const std::string out =
      env && *env ? env : std::string(FRAYMARK_SOURCE_DIR) + "/docs/arena-endings.md";
  std::ofstream(out) << md.str();
  EXPECT_EQ(unfinishedWithHealth, 0);
  EXPECT_LT(unfinished * 4, static_cast<int>(arenas.size()) * 2 * seeds);
}

}  // namespace
}  // namespace fm
