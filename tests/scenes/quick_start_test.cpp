// Straight into a match from the command line: the flags, their ranges
// and errors, and what reaches the settings and the fight scene.
#include "app/quick_start.h"

#include <gtest/gtest.h>

#include "match/game_begin.h"
#include "platform/core.h"
#include "scenes/fight_scene.h"
#include "scenes/menu_scene.h"
#include "settings/game_manager.h"

namespace fm {
namespace {

// The arguments are taken by value because the extraction removes its own flags from the list.
// What is left goes to rest when asked for, and an empty return means success.
std::string parse(std::vector<std::string> args, std::optional<QuickStartOptions>& out,
                  std::vector<std::string>* rest = nullptr) {
  std::string err = extractQuickStart(args, out);
  if (rest) *rest = args;
  return err;
}

TEST(QuickStart, ReadsEveryOption) {
  std::optional<QuickStartOptions> o;
  std::vector<std::string> rest;
  // Mixes both spellings, a value after a space and a value after an equals sign, with foreign
  // flags placed before and after.
  ASSERT_EQ(parse({"--seed", "4", "--fight", "--mode", "survival2p", "--blue", "0", "--red=30",
                   "--arena", "22", "--level", "10", "--health", "off", "--left-handed",
                   "--outline=on", "--screen", "800", "600"},
                  o, &rest),
            "");
  ASSERT_TRUE(o);
  EXPECT_EQ(o->mode, QuickMode::TwoPlayerSurvival);
  // Weapon 0 is a real choice and must come through as such, not as a missing value.
  EXPECT_EQ(o->blueWeapon, 0);
  EXPECT_EQ(o->redWeapon, 30);
  EXPECT_EQ(o->arena, 22);
  EXPECT_EQ(o->level, 10);
  EXPECT_EQ(o->health, false);
  EXPECT_TRUE(o->leftHanded);
  EXPECT_EQ(o->outline, true);
  // The other flags stay, in order, for the rest of the command line.
  EXPECT_EQ(rest, (std::vector<std::string>{"--seed", "4", "--screen", "800", "600"}));
}

TEST(QuickStart, WithoutFightNothingChanges) {
  std::optional<QuickStartOptions> o;
  std::vector<std::string> rest;
  EXPECT_EQ(parse({"--headless", "--script", "x.fmk"}, o, &rest), "");
  // No options and no error together mean an ordinary start.
  EXPECT_FALSE(o);
  EXPECT_EQ(rest.size(), 3u);
}

TEST(QuickStart, RefusesBadValuesWithTheFlagAndItsRange) {
  struct Case {
    std::vector<std::string> args;
    const char* error;
  };
  // The numbers lie just outside their ranges, such as 32 for a limit of 31. A flag with no value
  // gets the same message without the "got" part, and the last row shows a control character being
  // replaced by a question mark before it is echoed.
  const Case cases[] = {
      {{"--fight", "--arena", "32"}, "--arena needs an arena number from 0 to 31, got \"32\""},
      {{"--fight", "--arena", "-1"}, "--arena needs an arena number from 0 to 31, got \"-1\""},
      {{"--fight", "--blue", "31"}, "--blue needs a weapon number from 0 to 30, got \"31\""},
      {{"--fight", "--red", "3x"}, "--red needs a weapon number from 0 to 30, got \"3x\""},
      {{"--fight", "--level", "0"}, "--level needs a computer level from 1 to 10, got \"0\""},
      {{"--fight", "--level"}, "--level needs a computer level from 1 to 10"},
      {{"--fight", "--mode", "3p"}, "--mode needs 1p, 2p, survival or survival2p, got \"3p\""},
      {{"--fight", "--mode"}, "--mode needs 1p, 2p, survival or survival2p"},
      {{"--fight", "--health", "yes"}, "--health needs on or off, got \"yes\""},
      {{"--fight", "--outline"}, "--outline needs on or off"},
      {{"--fight=1"}, "--fight takes no value"},
      {{"--fight", "--left-handed=no"}, "--left-handed takes no value"},
      {{"--fight", "--arena", "3", "--arena", "4"}, "--arena given twice"},
      {{"--arena", "3"}, "--arena needs --fight"},
      {{"--left-handed"}, "--left-handed needs --fight"},
      {{"--fight", "--mode", "a\x1b[2Jb"},
       "--mode needs 1p, 2p, survival or survival2p, got \"a?[2Jb\""},
  };
  for (const Case& c : cases) {
    std::optional<QuickStartOptions> o;
    EXPECT_EQ(parse(c.args, o), c.error);
    // An error must leave no options behind, not even those read correctly before the bad one.
    EXPECT_FALSE(o);
  }
}

// Loads the menu straight away, since applying the options needs the settings object that comes
// with it.
struct Game {
  World w;
  Game() {
    registerMenuScene(w);
    registerFightScene(w);
    w.loadSceneNow(kMenuSceneIndex);
  }
  GameManager& gm() { return *GameManager::find(w); }
};

TEST(QuickStart, AppliesTheModesAsTheMenuButtonsDo) {
  struct Case {
    QuickMode mode;
    bool onePlayer, survival, twoPlayerSurvival;
    int arena;
  };
  // Each mode is given arena 4. The two duel modes play it, and the two survival modes must drop
  // it for -1.
  for (Case c : {Case{QuickMode::OnePlayer, true, false, false, 4},
                 Case{QuickMode::TwoPlayers, false, false, false, 4},
                 Case{QuickMode::Survival, true, true, false, -1},
                 Case{QuickMode::TwoPlayerSurvival, false, true, true, -1}}) {
    Game g;
    // Leftovers of an earlier session; a quick start has to begin with the count and the score at
    // zero.
    g.gm().nombreParty = 3;
    g.gm().GaucheVictory = 2;
    QuickStartOptions o;
    o.mode = c.mode;
    o.arena = 4;
    ASSERT_TRUE(applyQuickStart(g.w, o));
    EXPECT_EQ(g.w.sceneIndex(), kFightSceneIndex);
    EXPECT_EQ(g.gm().OnePlayer, c.onePlayer);
    EXPECT_EQ(g.gm().Survival, c.survival);
    EXPECT_EQ(g.gm().TwoPlayerSurvival, c.twoPlayerSurvival);
    EXPECT_EQ(g.gm().nombreParty, 0);
    EXPECT_EQ(g.gm().GaucheVictory, 0);
    // The menu keeps the home button hidden until a mode is chosen, so it must be switched on here
    // too.
    EXPECT_TRUE(g.gm().home->activeSelf());
    EXPECT_EQ(g.w.find("GameBegin")->get<GameBegin>()->RandomMap, c.arena);
    // Survival turns the health bars on by itself, as the options did not ask for them.
    if (c.survival) {
      EXPECT_TRUE(g.gm().HealthBar);
    }
  }
}

TEST(QuickStart, WritesTheChoicesIntoTheSettings) {
  Game g;
  QuickStartOptions o;
  o.mode = QuickMode::TwoPlayers;
  o.blueWeapon = 14;
  // Zero is a valid weapon number and must be written, not skipped as though nothing had been
  // chosen.
  o.redWeapon = 0;
  o.level = 7;
  o.health = true;
  o.outline = false;
  o.leftHanded = true;
  ASSERT_TRUE(applyQuickStart(g.w, o));
  GameManager& gm = g.gm();
  EXPECT_EQ(gm.weaponB, 14);
  EXPECT_EQ(gm.weaponR, 0);
  EXPECT_EQ(gm.AiLevel, 7);
  EXPECT_TRUE(gm.HealthBar);
  // One outline option covers both fighters, and the left-handed one likewise sets two fields.
  EXPECT_FALSE(gm.Outline1);
  EXPECT_FALSE(gm.Outline2);
  EXPECT_TRUE(gm.LeftUser);
  EXPECT_TRUE(gm.IsLeft);
  EXPECT_EQ(gm.map, 21);  // no --arena: the settings' own (random)
  EXPECT_EQ(gm.player2Te, "玩家 2");
}

TEST(QuickStart, ArenaTwentyTwoIsPlayedWithHealthBars) {
  Game g;
  QuickStartOptions o;
  o.arena = 22;
  // The arena wins over the option: asking for no bars has no effect in arena 22.
  o.health = false;
  ASSERT_TRUE(applyQuickStart(g.w, o));
  EXPECT_TRUE(g.gm().HealthBar);
  // Also looks at the built scene, since a setting changed after the load would be right in the
  // settings and missing on screen.
  EXPECT_TRUE(g.w.find("BarreGauche")->activeSelf());
}

TEST(QuickStart, NeedsTheSettingsAndTheFightScene) {
  // An empty world has no settings object to write to, so the call must refuse and not crash.
  World bare;
  EXPECT_FALSE(applyQuickStart(bare, QuickStartOptions{}));
  // Here the settings exist but there is no fight to go to. The refusal has to come before
  // anything is written, so the scene and the mode stay as they were.
  World menuOnly;
  registerMenuScene(menuOnly);
  menuOnly.loadSceneNow(kMenuSceneIndex);
  EXPECT_FALSE(applyQuickStart(menuOnly, QuickStartOptions{}));
  EXPECT_EQ(menuOnly.sceneIndex(), kMenuSceneIndex);
  EXPECT_FALSE(GameManager::find(menuOnly)->OnePlayer);
}

}  // namespace
}  // namespace fm
