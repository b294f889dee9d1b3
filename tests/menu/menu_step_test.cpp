// The settings object's per-step routine on a tiny game of three scenes:
// the two scene countdowns, the overlay's camera, and what runs outside
// the menu.
#include <gtest/gtest.h>

#include "platform/render.h"
#include "platform/services.h"
#include "settings/game_manager.h"

namespace fm {
namespace {

// Steps the settings object through a world of three small scenes and checks what one step or
// several leave behind. TinyGame builds the Menu on construction; a test may then switch scene,
// sets countdowns or flags straight on the GameManager and calls stepFrame. The GameManager made
// in the Menu outlives that scene, so the same countdown can be read on both sides of a load. The
// load counters tell a scene that was built again from one that merely stayed.
struct TinyGame {
  World w;
  int menuLoads = 0, fightLoads = 0;

  // Static, so the third scene's lambda can call it without capturing this. The name is the same
  // in all three scenes because the tests look the camera up by it.
  static GameObject& camera(World& w) {
    GameObject& c = w.create("Main Camera");
    c.setPosition(Vec3{0, 0, -10});
    c.add<Camera>();
    return c;
  }

  TinyGame() {
    // The builders capture this, so a TinyGame must stay where it was constructed.
    w.registerScene(0, "Menu", [this](World& world) {
      ++menuLoads;
      camera(world);
      GameObject& o = world.create("GameManager");
      auto& gm = o.add<GameManager>();
      // Made a child of the settings object so that it survives the Menu too: the fight test still
      // reads its camera in scene 1.
      GameObject& screen = world.create("Ecran", &o);
      screen.add<ScreenOverlay>();
      gm.screen = ObjectRef(screen);
      GameObject& label = world.create("Text B weapon");
      label.add<TextLabel>("", 29);
    });
    w.registerScene(1, "duel", [this](World& world) {
      ++fightLoads;
      camera(world);
    });
    w.registerScene(2, "Other", [](World& world) { camera(world); });
    // Builds the Menu at once, so menuLoads is already 1 when a test begins.
    w.loadSceneNow(0);
  }
  GameManager& gm() { return *GameManager::instance.get(); }
  Camera* overlayCamera() { return gm().screen->get<ScreenOverlay>()->camera.get(); }
};

TEST(MenuStep, AHomeCountdownOfTwoLoadsTheMenuOnTheNextStepAndNeverAgain) {
  TinyGame g;
  g.w.loadSceneNow(2);
  // The load comes on the step that takes the count from 2 to 1. The remaining 1 then runs out to
  // 0 without a second load.
  g.gm().TransitionTimerHome = 2;
  g.w.stepFrame();
  EXPECT_EQ(g.w.sceneName(), "Menu");
  EXPECT_EQ(g.menuLoads, 2);
  EXPECT_EQ(g.gm().TransitionTimerHome, 1);
  for (int i = 0; i < 5; ++i) g.w.stepFrame();
  EXPECT_EQ(g.gm().TransitionTimerHome, 0);
  EXPECT_EQ(g.menuLoads, 2);
}

TEST(MenuStep, AHomeCountdownOfOneLoadsNothing) {
  TinyGame g;
  g.w.loadSceneNow(2);
  // Starting at 1 skips the step from 2 to 1, so the count ends with the scene unchanged.
  g.gm().TransitionTimerHome = 1;
  for (int i = 0; i < 3; ++i) g.w.stepFrame();
  EXPECT_EQ(g.w.sceneName(), "Other");
  EXPECT_EQ(g.gm().TransitionTimerHome, 0);
}

TEST(MenuStep, TheFightCountdownLoadsTheFightFourStepsLaterAndClearsTheCountersThen) {
  TinyGame g;
  GameManager& gm = g.gm();
  gm.TransitionTimerFight = 5;
  gm.nombreParty = 4;
  gm.GaucheVictory = 3;
  gm.DroiteVictory = 2;
  // These three steps take the count from 5 to 2, and the victory counters must hold until the
  // load itself.
  for (int i = 0; i < 3; ++i) {
    g.w.stepFrame();
    EXPECT_EQ(g.fightLoads, 0);
    EXPECT_EQ(gm.nombreParty, 4);
    EXPECT_EQ(gm.DroiteVictory, 2);
  }
  g.w.stepFrame();
  EXPECT_EQ(g.fightLoads, 1);
  EXPECT_EQ(g.w.sceneName(), "duel");
  EXPECT_EQ(gm.nombreParty, 0);
  EXPECT_EQ(gm.GaucheVictory, 0);
  EXPECT_EQ(gm.DroiteVictory, 0);
  EXPECT_EQ(g.w.services().log.count("跳转场景"), 1);
  for (int i = 0; i < 5; ++i) g.w.stepFrame();
  EXPECT_EQ(g.fightLoads, 1);
  EXPECT_EQ(gm.TransitionTimerFight, 0);
}

TEST(MenuStep, NoStepRunsWhileTimeIsStopped) {
  TinyGame g;
  g.gm().TransitionTimerFight = 2;
  // Opening the panel stops time: frames still pass but the count stays at 2 until the panel
  // closes.
  g.gm().OpenSet(true);
  for (int i = 0; i < 5; ++i) g.w.stepFrame();
  EXPECT_EQ(g.gm().TransitionTimerFight, 2);
  g.gm().OpenSet(false);
  g.w.stepFrame();
  EXPECT_EQ(g.gm().TransitionTimerFight, 1);
}

TEST(MenuStep, TheMenuRebindsTheOverlayOnEveryStep) {
  TinyGame g;
  GameObject& other = g.w.create("Autre Camera");
  auto& stray = other.add<Camera>();
  // This camera is alive, yet the Menu replaces it, unlike the fight.
  g.gm().CameNewScene = Ref<Camera>(&stray);
  g.w.stepFrame();
  Camera* main = g.w.find("Main Camera")->get<Camera>();
  EXPECT_EQ(g.gm().CameNewScene.get(), main);
  EXPECT_EQ(g.overlayCamera(), main);
}

TEST(MenuStep, TheFightBindsTheOverlayOnlyOnceItsCameraIsGone) {
  TinyGame g;
  g.w.loadSceneNow(1);
  // The Menu's camera went with its scene, so this step has to bind the fight's.
  g.w.stepFrame();
  Camera* fightCam = g.w.find("Main Camera")->get<Camera>();
  EXPECT_EQ(g.gm().CameNewScene.get(), fightCam);
  EXPECT_EQ(g.overlayCamera(), fightCam);
  // A live camera is kept even when it is not the main one.
  auto& stray = g.w.create("Autre Camera").add<Camera>();
  g.gm().CameNewScene = Ref<Camera>(&stray);
  g.w.stepFrame();
  EXPECT_EQ(g.gm().CameNewScene.get(), &stray);
}

TEST(MenuStep, OutsideTheMenuAndTheFightOnlyTheCountdownsAndTheWeaponFlagRun) {
  TinyGame g;
  g.w.loadSceneNow(2);
  GameManager& gm = g.gm();
  gm.CameNewScene = nullptr;
  gm.CharCustomize = true;
  gm.ResetMenuScreen = true;
  gm.Changeweapon = true;
  gm.ActiveAd = true;
  // High enough that one step, 9 to 8, cannot start a load and change the scene under the checks.
  gm.TransitionTimerFight = 9;
  g.w.stepFrame();
  EXPECT_FALSE(gm.Changeweapon);
  EXPECT_FALSE(gm.ActiveAd);
  EXPECT_EQ(gm.TransitionTimerFight, 8);
  EXPECT_FALSE(gm.CameNewScene);    // no camera binding here
  EXPECT_TRUE(gm.ResetMenuScreen);  // and no redraw
}

TEST(MenuStep, TheMenuRedrawsOnceWhenAsked) {
  TinyGame g;
  GameManager& gm = g.gm();
  gm.CharCustomize = true;
  gm.ResetMenuScreen = false;
  // The label must stay empty until ResetMenuScreen is set, even though CharCustomize is already
  // on.
  gm.weaponB = 14;
  TextLabel* label = g.w.find("Text B weapon")->get<TextLabel>();
  g.w.stepFrame();
  EXPECT_EQ(label->text, "");  // not asked
  gm.ResetMenuScreen = true;
  g.w.stepFrame();
  EXPECT_EQ(label->text, "武士刀");
  EXPECT_FALSE(gm.ResetMenuScreen);
  EXPECT_EQ(gm.WeaponBlueText.get(), label);
}

}  // namespace
}  // namespace fm
