// Every duel can end: two computer fighters, with health bars off and on,
// in every arena. The suite plays the arenas that hide the boundary frame
// or wall the fighters in; the whole sweep writes docs/arena-endings.md.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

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

// Minutes of play per arena: run by hand (or with
// --gtest_also_run_disabled_tests) to redraw the table.
TEST(ArenaEndings, DISABLED_WritesTheTableOfHowMatchesEnd) {
  constexpr int kSeeds = 4;
  std::ostringstream md;
  md << "# How duels end in each arena\n\n"
     << "Two computer fighters at level 10 with swords, " << kSeeds
     << " seeded matches per arena and setting, at most five minutes of game time each "
        "(`ArenaEndings.DISABLED_WritesTheTableOfHowMatchesEnd` in "
        "`tests/app/arena_endings_test.cpp`). Each cell counts fall-outs / health "
        "knock-outs / matches still running after five minutes, and the mean length in "
        "seconds.\n\n"
     << "| Arena | Health bars off | Health bars on |\n|---|---|---|\n";
  int unfinished = 0, unfinishedWithHealth = 0;
  for (int arena : duelArenaNumbers()) {
    md << "| " << arena << " " << arenaLayout(arena)->title;
    for (bool health : {false, true}) {
      std::map<DemoEnding, int> count;
      double seconds = 0;
      for (std::uint64_t seed = 1; seed <= kSeeds; ++seed) {
        const DemoResult r = playDemoMatch(arenaDuel(arena, health), seed);
        ++count[r.ending];
        seconds += static_cast<double>(r.steps) * 0.02;
      }
      unfinished += count[DemoEnding::Time];
      if (health) unfinishedWithHealth += count[DemoEnding::Time];
      md << " | " << count[DemoEnding::FallOut] << " / " << count[DemoEnding::Health] << " / "
         << count[DemoEnding::Time] << ", " << static_cast<int>(seconds / kSeeds) << " s";
    }
    md << " |\n";
  }
  md << "\n"
     << unfinished << " of " << duelArenaNumbers().size() * 2 * kSeeds
     << " matches were still running after five minutes.\n";
  const char* env = std::getenv("FRAYMARK_ENDINGS_OUT");
  const std::string out =
      env && *env ? env : std::string(FRAYMARK_SOURCE_DIR) + "/docs/arena-endings.md";
  std::ofstream(out) << md.str();
  EXPECT_EQ(unfinishedWithHealth, 0);
  EXPECT_LT(unfinished * 4, static_cast<int>(duelArenaNumbers().size()) * 2 * kSeeds);
}

}  // namespace
}  // namespace fm
