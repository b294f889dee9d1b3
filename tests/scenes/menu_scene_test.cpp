// The menu scene's settings object: its scene values, its persistent
// overlay, the stored keys it reads, and the single instance that
// survives reloads.
#include "scenes/menu_scene.h"

#include <gtest/gtest.h>

#include "platform/core.h"
#include "platform/render.h"
#include "platform/services.h"
#include "scenes/fight_scene.h"
#include "settings/common_handler.h"
#include "settings/game_manager.h"

namespace fm {
namespace {

struct Game {
  World w;
  // Only registers the scenes. Loading waits for start(), so a test can put values in the store
  // before the settings object reads them.
  Game() {
    registerMenuScene(w);
    registerFightScene(w);
  }
  void start() { w.loadSceneNow(kMenuSceneIndex); }
  // Collects each object of that name, where the usual lookup gives just one and would hide a
  // duplicate left by a reload.
  std::vector<GameObject*> managers() {
    std::vector<GameObject*> out;
    for (GameObject* o : w.allObjects())
      if (o->name() == "GameManager") out.push_back(o);
    return out;
  }
};

TEST(MenuScene, IsSceneZeroNamedMenu) {
  Game g;
  g.start();
  EXPECT_EQ(g.w.sceneIndex(), 0);
  EXPECT_EQ(g.w.sceneName(), "Menu");
}

TEST(MenuScene, SettingsStartFromTheSceneValues) {
  Game g;
  g.start();
  GameManager* gm = GameManager::find(g.w);
  ASSERT_NE(gm, nullptr);
  EXPECT_EQ(GameManager::instance.get(), gm);
  EXPECT_FLOAT_EQ(gm->VolumeMax, 1.0f);
  EXPECT_FLOAT_EQ(gm->Volume, 1.0f);
  EXPECT_EQ(gm->skinColor, (Color{0, 0, 1, 1}));
  EXPECT_EQ(gm->player1Skin, 12);
  EXPECT_EQ(gm->skinColor2, (Color{1, 0, 0, 1}));
  EXPECT_EQ(gm->player2Skin, 10);
  EXPECT_EQ(gm->AiLevel, 1);
  // 21 is the one number in the arena range without a table of its own; it stands for a random
  // pick.
  EXPECT_EQ(gm->map, 21);
  EXPECT_TRUE(gm->ResetMenuScreen);
  EXPECT_FALSE(gm->OnePlayer || gm->Survival || gm->TwoPlayerSurvival || gm->HealthBar);
  ASSERT_TRUE(gm->source);
  EXPECT_EQ(gm->source->object().name(), "Main Camera");
}

TEST(MenuScene, TheOverlayBelongsToTheSettingsObjectAndDrawsThroughTheCamera) {
  Game g;
  g.start();
  GameManager* gm = GameManager::find(g.w);
  GameObject* screen = gm->screen.get();
  ASSERT_NE(screen, nullptr);
  // Being a child of the settings object is what carries the overlay along when the scene changes.
  EXPECT_EQ(screen->parent(), &gm->object());
  ASSERT_NE(screen->get<ScreenOverlay>(), nullptr);
  // The overlay must draw through the camera of the scene that is loaded now, or it would have
  // nothing to be drawn with.
  EXPECT_EQ(screen->get<ScreenOverlay>()->camera.get(), g.w.find("Main Camera")->get<Camera>());
  EXPECT_EQ(gm->CameNewScene.get(), g.w.find("Main Camera")->get<Camera>());
  ASSERT_TRUE(gm->home);
  EXPECT_EQ(gm->home->tag(), "home");
  EXPECT_EQ(gm->home->parent(), screen);
  EXPECT_FALSE(gm->home->activeSelf());  // hidden until a mode is chosen
  ASSERT_TRUE(gm->SoundStop);
  EXPECT_EQ(gm->SoundStop->parent(), screen);
  EXPECT_FALSE(gm->SoundStop->activeSelf());  // sound starts on
}

TEST(MenuScene, ShowsATitleCard) {
  Game g;
  g.start();
  GameObject* title = g.w.find("Titre Texte");
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->get<TextLabel>()->text, "FRAYMARK");
}

TEST(MenuScene, AReloadKeepsOneSettingsObjectWithItsValues) {
  Game g;
  g.start();
  GameManager* first = GameManager::find(g.w);
  // All three values differ from those the scene sets, so a reloaded copy that won over the first
  // object would show at once.
  first->map = 5;
  first->weaponB = 14;
  first->Volume = 0;
  // Each reload brings another settings object with it. Going round twice shows that the copies
  // are removed every time and don't pile up.
  for (int i = 0; i < 2; ++i) {
    g.w.loadScene(kMenuSceneIndex);
    g.w.stepFrame();  // the load, then the copy goes at the end of the next frame
    g.w.stepFrame();
  }
  ASSERT_EQ(g.managers().size(), 1u);
  // The copy must neither take over the shared instance nor clear it on its way out.
  EXPECT_EQ(GameManager::instance.get(), first);
  EXPECT_EQ(first->map, 5);
  EXPECT_EQ(first->weaponB, 14);
  EXPECT_FLOAT_EQ(first->Volume, 0.0f);
  // Exactly one overlay and one home button remain.
  int overlays = 0;
  for (GameObject* o : g.w.allObjects())
    overlays += o->get<ScreenOverlay>() && o->name() == "Ecran";
  EXPECT_EQ(overlays, 1);
}

TEST(MenuScene, EachReloadedCopyRetakesTheVolumeSnapshot) {
  Game g;
  g.start();
  GameManager* gm = GameManager::find(g.w);
  EXPECT_FLOAT_EQ(CommonHandler::Instance().Volume, 1.0f);
  EXPECT_FLOAT_EQ(CommonHandler::Instance().VolumeMax, 1.0f);
  gm->Volume = 0;  // muted: the snapshot does not follow
  EXPECT_FLOAT_EQ(CommonHandler::Instance().Volume, 1.0f);
  // A marker that neither the scene nor the muting would write, so the 1.0 found after the reload
  // can only have been written anew.
  CommonHandler::Instance().Volume = 0.25f;
  g.w.loadScene(kMenuSceneIndex);
  // One frame is enough here: the load happens in it, and the copy writes the snapshot before it
  // is removed.
  g.w.stepFrame();
  // The copy that came with the reload wrote its scene values.
  EXPECT_FLOAT_EQ(CommonHandler::Instance().Volume, 1.0f);
  // Only the shared snapshot is rewritten; the surviving settings object stays muted.
  EXPECT_FLOAT_EQ(gm->Volume, 0.0f);
}

TEST(MenuScene, TheSettingsObjectGoesAlongIntoTheFight) {
  Game g;
  g.start();
  GameManager* gm = GameManager::find(g.w);
  GameObject* screen = gm->screen.get();
  g.w.loadSceneNow(kFightSceneIndex);
  EXPECT_EQ(g.w.sceneName(), "duel");
  EXPECT_EQ(GameManager::find(g.w), gm);
  // Comparing the pointers shows that the overlay itself came along and was not rebuilt for the
  // fight.
  EXPECT_EQ(gm->screen.get(), screen);
  EXPECT_NE(g.w.find("GameBegin"), nullptr);
}

// An empty optional means the key is left out of the store, which is not the same as storing 0.
struct KeyCase {
  const char* what;
  std::optional<int> skin;
  std::optional<float> highScore;
  int expectedSkinNumber;
  float expectedScore;
};

class StoredKeys : public ::testing::TestWithParam<KeyCase> {};

TEST_P(StoredKeys, TheOwnedSkinsComeFromTheStore) {
  const KeyCase& c = GetParam();
  Game g;
  // The store belongs to this test's own world, so no case sees keys from another. It has to be
  // filled before start(), which is when the settings object reads it.
  Prefs& prefs = *g.w.services().prefs;
  if (c.skin) prefs.setInt("skin", *c.skin);
  if (c.highScore) prefs.setFloat("HighScore", *c.highScore);
  g.start();
  GameManager* gm = GameManager::find(g.w);
  EXPECT_EQ(gm->SkinNumber, c.expectedSkinNumber) << c.what;
  EXPECT_FLOAT_EQ(gm->ScoreSurvival, c.expectedScore) << c.what;
  // Reading writes nothing back.
  EXPECT_EQ(prefs.hasKey("skin"), c.skin.has_value()) << c.what;
}

// The score must be above 5 to count: 5.5 changes the skin number and 5.0 leaves it at 1. A stored
// 1 is treated like no stored skin, so 6.0 still changes it, while a stored 9 is kept and the
// score reads as 0.
INSTANTIATE_TEST_SUITE_P(FirstLaunchAndLater, StoredKeys,
                         ::testing::Values(KeyCase{"first launch", {}, {}, 1, 0.0f},
                                           KeyCase{"seasoned survivor", {}, 5.5f, 8380417, 5.5f},
                                           KeyCase{"score of exactly 5", {}, 5.0f, 1, 5.0f},
                                           KeyCase{"skins already dropped", 9, 8.0f, 9, 0.0f},
                                           KeyCase{"stored 1 with a high score", 1, 6.0f, 8380417,
                                                   6.0f}));

}  // namespace
}  // namespace fm
