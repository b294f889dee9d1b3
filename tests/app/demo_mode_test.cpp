// The demo mode: its command line, its summary lines, and the computer
// fighting on the real fight scene, headless: against a fighter that does
// nothing, and on both sides.
#include "app/demo_mode.h"

#include <gtest/gtest.h>

#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "fighter/player_direction.h"
#include "scenes/menu_scene.h"
#include "settings/game_manager.h"
#include "weapons/melee/sword.h"

namespace fm {
namespace {

TEST(DemoFlags, TakesItsFlagsOnlyWithDemoAndLeavesTheOthers) {
  std::vector<std::string> args = {"--blue", "3", "--record", "x.fmk"};
  std::optional<DemoOptions> demo;
  EXPECT_EQ(extractDemo(args, demo), "");
  EXPECT_FALSE(demo);
  EXPECT_EQ(args.size(), 4u) << "without --demo the quick-start flags stay";

  args = {"--screen", "800",     "600", "--demo", "--blue=7", "--red",     "0", "--arena",
          "31",       "--level", "10",  "--seed", "42",       "--matches", "3", "--headless"};
  ASSERT_EQ(extractDemo(args, demo), "");
  ASSERT_TRUE(demo);
  EXPECT_EQ(demo->blueWeapon, 7);
  EXPECT_EQ(demo->redWeapon, 0);
  EXPECT_EQ(demo->arena, 31);
  EXPECT_EQ(demo->level, 10);
  EXPECT_EQ(demo->seed, 42u);
  EXPECT_EQ(demo->matches, 3);
  EXPECT_TRUE(demo->headless);
  EXPECT_EQ(args, (std::vector<std::string>{"--screen", "800", "600"}));

  args = {"--demo"};
  ASSERT_EQ(extractDemo(args, demo), "");
  EXPECT_EQ(demo->blueWeapon, 1);
  EXPECT_EQ(demo->arena, 21);
  EXPECT_FALSE(demo->seed);
  EXPECT_FALSE(demo->headless);
}

TEST(DemoFlags, RefusesBadValuesWithALineThatNamesTheFlag) {
  struct Case {
    std::vector<std::string> args;
    const char* error;
  };
  const Case cases[] = {
      {{"--demo", "--blue", "31"}, "--blue needs a weapon number from 0 to 30, got \"31\""},
      {{"--demo", "--level", "0"}, "--level needs a computer level from 1 to 10, got \"0\""},
      {{"--demo", "--arena"}, "--arena needs an arena number from 0 to 31"},
      {{"--demo", "--arena", "1x"}, "--arena needs an arena number from 0 to 31, got \"1x\""},
      {{"--demo", "--matches", "-2"},
       "--matches needs a number of matches from 1 to 10000, got \"-2\""},
      {{"--demo", "--seed", "-1"}, "--seed needs a whole number from 0, got \"-1\""},
      {{"--demo", "--seed", "99999999999999999999"},
       "--seed needs a whole number from 0, got \"99999999999999999999\""},
      {{"--demo", "--red", "1", "--red", "2"}, "--red given twice"},
      {{"--demo", "--headless=yes"}, "--headless takes no value"},
      {{"--demo", "--level", "5\x1b[2J"},
       "--level needs a computer level from 1 to 10, got \"5?[2J\""},
  };
  for (const Case& k : cases) {
    std::vector<std::string> args = k.args;
    std::optional<DemoOptions> demo;
    EXPECT_EQ(extractDemo(args, demo), k.error);
    EXPECT_FALSE(demo);
  }
}

TEST(DemoHeadless, PrintsOneLinePerMatchWithItsSeed) {
  DemoOptions o;
  o.arena = 0;
  o.matchSeconds = 1.0f;  // both end in a draw at once
  o.matches = 2;
  o.seed = 5;
  std::ostringstream out;
  EXPECT_EQ(runDemoHeadless(o, out), 0);
  EXPECT_EQ(out.str(),
            "match 1: winner=none ending=time steps=50 seed=5\n"
            "match 2: winner=none ending=time steps=50 seed=6\n");
}

// A match on the real fight scene, stepped until the blue fighter has
// been knocked off the arena (its torso below the ground, or out through
// a zone) or the time is up. Returns the steps it took, or -1.
struct Knockout {
  int steps = -1;
  DemoResult result;
};

Knockout knockBlueOff(const DemoOptions& o, std::uint64_t seed) {
  World world;
  world.services().random.setSeed(seed);
  registerDemoScenes(world, o);
  world.loadSceneNow(kMenuSceneIndex);
  startDemoMatch(world, o);
  Knockout k;
  const int limit = static_cast<int>(o.matchSeconds / world.time().fixedStep);
  for (int i = 1; i <= limit; ++i) {
    world.stepFrame();
    GameObject* body = world.find("Corps");
    const bool belowGround = body && body->position().y < -6.0f;
    auto over = demoMatchOver(world, o);
    if (belowGround || (over && over->winner == "red")) {
      k.steps = i;
      if (over) k.result = *over;
      return k;
    }
    if (over && over->ending != DemoEnding::Time) {
      k.result = *over;  // the computer fell out on its own
      return k;
    }
  }
  return k;
}

TEST(DemoComputer, LevelTenKnocksAStandingFighterOffAndLevelOneIsClearlyWeaker) {
  DemoOptions o;
  o.arena = 0;  // flat ground
  o.blueWeapon = o.redWeapon = 1;
  o.blueIdle = true;
  o.matchSeconds = 60.0f;
  struct Tally {
    int knockouts = 0;
    long steps = 0;  // time-outs count as the whole minute
  } tally[2];
  const int levels[2] = {10, 1};
  for (int l = 0; l < 2; ++l) {
    o.level = levels[l];
    std::string line;
    for (std::uint64_t seed = 1; seed <= 10; ++seed) {
      Knockout k = knockBlueOff(o, seed);
      tally[l].knockouts += k.steps > 0;
      tally[l].steps += k.steps > 0 ? k.steps : 3000;
      line += " " + (k.steps > 0 ? std::to_string(k.steps) : std::string("-"));
    }
    std::cout << "level " << levels[l] << ": " << tally[l].knockouts
              << "/10 knocked off, steps:" << line << '\n';
    RecordProperty("level" + std::to_string(levels[l]) + "_knockouts", tally[l].knockouts);
  }
  EXPECT_GE(tally[0].knockouts, 8);
  const bool fewer = tally[1].knockouts < tally[0].knockouts;
  const bool slower = tally[1].steps > tally[0].steps * 3 / 2;
  EXPECT_TRUE(fewer || slower) << "level 1: " << tally[1].knockouts << " in " << tally[1].steps
                               << " steps; level 10: " << tally[0].knockouts << " in "
                               << tally[0].steps;
}

TEST(DemoComputer, TheBlueSideFightsTooWhenTheComputerSteersIt) {
  DemoOptions o;
  o.arena = 0;
  o.level = 10;
  World world;
  world.services().random.setSeed(3);
  registerDemoScenes(world, o);
  world.loadSceneNow(kMenuSceneIndex);
  startDemoMatch(world, o);
  auto* blue = world.find("bout")->get<PlayerDirection>();
  ASSERT_TRUE(blue->AI);
  GameObject* swordObject = world.findIncludingHidden("Sword1");
  ASSERT_NE(swordObject, nullptr);
  Sword* sword = swordObject->get<Sword>();
  bool dashed = false;
  float closest = 100.0f;
  for (int i = 0; i < 500; ++i) {
    world.stepFrame();
    dashed = dashed || sword->RecupHit > 0;
    closest = std::min(closest, distance(world.find("Corps")->position().xy(),
                                         world.find("Corps d")->position().xy()));
  }
  // It went for the red fighter and fired its sword's dash at it.
  EXPECT_LT(closest, 3.0f);
  EXPECT_TRUE(dashed);
}

TEST(DemoComputer, TheSameSeedPlaysTheSameMatch) {
  DemoOptions o;
  o.arena = 0;
  o.level = 10;
  o.blueIdle = true;
  const DemoResult a = playDemoMatch(o, 2);
  const DemoResult b = playDemoMatch(o, 2);
  EXPECT_EQ(formatDemoResult(1, a), formatDemoResult(1, b));
  EXPECT_NE(a.ending, DemoEnding::Time);
}

// The window plays its matches one after another; the line of a later
// match must carry that match's own seed and replay alone from it.
TEST(DemoComputer, ALaterMatchOfASeriesReplaysAloneFromItsSeed) {
  DemoOptions o;
  o.arena = 0;
  o.level = 10;
  o.blueIdle = true;
  std::vector<std::string> lines;
  {  // the settings object is one per process: the series ends first
    DemoSeries series(o, 4);
    for (int match = 1; match <= 2; ++match) {
      series.next();
      std::optional<DemoResult> over;
      for (int i = 0; i < 4000 && !over; ++i) {
        series.world().stepFrame();
        over = demoMatchOver(series.world(), o);
      }
      ASSERT_TRUE(over);
      lines.push_back(formatDemoResult(series.match(), *over));
    }
  }
  EXPECT_EQ(lines[0], formatDemoResult(1, playDemoMatch(o, 4)));
  EXPECT_EQ(lines[1], formatDemoResult(2, playDemoMatch(o, 5)));
  EXPECT_NE(lines[1].find("seed=5"), std::string::npos);
}

}  // namespace
}  // namespace fm
