// The health bar on the fight scene's interface (settings, camera, bridge
// and the match interface builder), in duels and in survival.
#include "match/barre.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "host/ad_mander.h"
#include "match/end_panels.h"
#include "platform/audio.h"
#include "platform/physics.h"
#include "platform/services.h"
#include "scenes/match_ui.h"
#include "settings/common_handler.h"
#include "settings/game_manager.h"

namespace fm {
namespace {

// Stand-ins, by type name, for the body-part skin and the video buttons.
class skinad : public Component {
  FM_COMPONENT(skinad)
};

class BarreTest : public ::testing::Test {
 protected:
  World w;
  bool survival = false;
  MatchUi ui;
  GameManager* gm = nullptr;
  int ends = 0;
  std::function<void(World&)> extra;

  void SetUp() override {
    CommonHandler::Instance().endGameHandle.clear();
    AdMander::resetRunState();
  }
  void TearDown() override { CommonHandler::Instance().endGameHandle.clear(); }

  void build() {
    w.registerScene(1, "Fight", [this](World& world) {
      auto& settings = world.create("GameManager");
      settings.add<GameManager>().Survival = survival;
      auto& cam = world.create("Main Camera");
      cam.setPosition(Vec3(0, 0, -10));
      cam.add<Camera>();
      cam.add<AudioSource>();
      buildAdMander(world);
      ui = buildMatchUi(world);
      if (extra) extra(world);
    });
    w.loadSceneNow(1);
    gm = GameManager::instance.get();
    // As the match set-up does when health bars are on.
    ui.barreGauche->setActive(true);
    ui.barreDroite->setActive(true);
    CommonHandler::Instance().endGameHandle.push_back([this] { ++ends; });
  }
  barre& blue() { return *ui.blueBar; }
  barre& red() { return *ui.redBar; }
  void steps(int n) {
    for (int i = 0; i < n; ++i) w.stepFrame();
  }
};

TEST_F(BarreTest, KnockOutShowsAnEmptyBarAndEndsTheMatchOnceASecondLater) {
  build();
  barre& bar = red();
  GameObject& strip = bar.object();
  bar.Hp = 0.1f;
  w.stepFrame();
  EXPECT_NEAR(strip.localScale().x, 0.1f, 1e-6f);
  EXPECT_NEAR(strip.localPosition().x, -0.45f, 1e-6f);
  bar.Hp -= 0.3f;
  w.stepFrame();
  EXPECT_EQ(bar.Hp, 0.0f);
  EXPECT_TRUE(bar.IsEnd);
  EXPECT_EQ(strip.localScale().x, 0.0f);
  EXPECT_NEAR(strip.localPosition().x, -0.5f, 1e-6f);
  EXPECT_NEAR(strip.localScale().y, 24.0f, 1e-6f);  // its height is kept
  // Hits while dying neither lower the bar below 0 nor restart the end.
  for (int i = 0; i < 46; ++i) {
    if (i % 10 == 0) bar.Hp -= 0.3f;
    w.stepFrame();
  }
  EXPECT_EQ(ends, 0);
  EXPECT_EQ(strip.localScale().x, 0.0f);
  steps(6);  // one second of 0.02 s steps after the knock-out
  EXPECT_EQ(ends, 1);
  EXPECT_EQ(w.time().timeScale, 0.0f);  // the end panel opened
  EXPECT_TRUE(ui.endPanel->activeInHierarchy());
  // A knock-out counts no victory.
  EXPECT_EQ(gm->GaucheVictory + gm->DroiteVictory + gm->nombreParty, 0);
  w.time().timeScale = 1.0f;
  bar.Hp = -1.0f;
  steps(100);
  EXPECT_EQ(ends, 1);
}

TEST_F(BarreTest, ReviveFillsEveryBarAndALaterKnockOutEndsAgain) {
  build();
  blue().Hp = -0.5f;
  red().Hp = 0.4f;
  steps(60);
  ASSERT_EQ(ends, 1);
  ui.endGamePanel->ReSureCallBack();
  EXPECT_EQ(blue().Hp, 1.0f);
  EXPECT_EQ(red().Hp, 1.0f);
  EXPECT_FALSE(blue().IsEnd);
  w.stepFrame();
  EXPECT_EQ(blue().object().localScale().x, 1.0f);
  EXPECT_NEAR(blue().object().localPosition().x, 0.0f, 1e-6f);
  blue().Hp = 0.0f;
  steps(60);
  EXPECT_EQ(ends, 2);
}

TEST_F(BarreTest, LabelsFadeAfterAHundredQuietStepsAndReturnOnAChange) {
  build();
  Sprite& green = *blue().TexteVert;
  Sprite& redLabel = *blue().TexteRouge;
  // A red label that is not opaque makes both opaque at once.
  green.color.a = 0.5f;
  redLabel.color.a = 0.3f;
  w.stepFrame();
  EXPECT_EQ(green.color.a, 1.0f);
  steps(99);
  EXPECT_EQ(redLabel.color.a, 1.0f);  // 100 steps shown
  w.stepFrame();
  EXPECT_EQ(redLabel.color.a, 0.0f);
  EXPECT_EQ(green.color.a, 0.0f);
  EXPECT_EQ(green.color.r, 60.0f / 255.0f);  // the colour is kept
  // The caption on the plate fades with it.
  auto* caption = green.object().child("Caption")->get<TextLabel>();
  EXPECT_EQ(caption->color.a, 0.0f);
  steps(50);
  EXPECT_EQ(redLabel.color.a, 0.0f);
  blue().Hp = 0.8f;
  w.stepFrame();
  EXPECT_EQ(redLabel.color.a, 1.0f);
  EXPECT_EQ(green.color.a, 1.0f);
  EXPECT_EQ(caption->color.a, 1.0f);
  EXPECT_EQ(blue().TimeDisappeair, barre::kLabelSteps - 1);
}

TEST_F(BarreTest, NothingRegisteredMeansAKnockOutOnlyFreezesTheBar) {
  build();
  CommonHandler::Instance().endGameHandle.clear();
  blue().Hp = -2.0f;
  steps(80);
  EXPECT_EQ(blue().Hp, 0.0f);
  EXPECT_EQ(w.time().timeScale, 1.0f);
  EXPECT_FALSE(ui.endPanel->activeSelf());
}

TEST_F(BarreTest, SurvivalScoreIsRoundedHalfToEven) {
  survival = true;
  build();
  struct Case {
    float record;
    const char* shown;
  } cases[] = {{0.0f, "0"},  {2.5f, "2"},  {3.5f, "4"},  {0.5f, "0"},  {1.5f, "2"},
               {2.49f, "2"}, {2.51f, "3"}, {-0.5f, "0"}, {-1.5f, "-2"}};
  ScorePanel* panel = ScorePanel::Instance.get();
  ASSERT_NE(panel, nullptr);
  EXPECT_TRUE(panel->object().activeInHierarchy());  // shown in survival
  for (const auto& c : cases) {
    blue().TimeRecord = c.record;
    w.stepFrame();
    EXPECT_EQ(blue().score->text, c.shown) << c.record;
    EXPECT_EQ(panel->currScoreText->text, std::string("当前分数：") + c.shown) << c.record;
  }
  // The red bar carries no score.
  blue().TimeRecord = 17.0f;
  red().TimeRecord = 9.0f;
  w.stepFrame();
  EXPECT_EQ(panel->currScoreText->text, "当前分数：17");
  EXPECT_EQ(red().score.get(), nullptr);
}

TEST_F(BarreTest, DuelsHideTheScorePanel) {
  build();
  ASSERT_TRUE(ScorePanel::Instance);
  EXPECT_FALSE(ScorePanel::Instance->object().activeSelf());
  EXPECT_FALSE(blue().score);  // duel bars carry no score texts
}

TEST(BarreBestScore, TheLineShowsTheStoredValueInShortForm) {
  struct Case {
    float stored;
    const char* line;
  } cases[] = {{0.0f, "最佳成绩 : 0"},
               {12.5f, "最佳成绩 : 12.5"},
               {1234567.0f, "最佳成绩 : 1234567"},
               {0.1f, "最佳成绩 : 0.1"},
               {-0.0f, "最佳成绩 : 0"},
               {12345678.0f, "最佳成绩 : 1.234568e+07"}};
  for (const auto& c : cases) EXPECT_EQ(bestScoreLine(c.stored), c.line) << c.stored;
}

TEST_F(BarreTest, BestScoreLineReadsTheStoreAtCreation) {
  survival = true;
  build();
  EXPECT_EQ(blue().highScore->text, "最佳成绩 : 0");
  w.services().prefs->setFloat(keys::kHighScore, 42.0f);
  w.loadSceneNow(1);
  ui.barreGauche->setActive(true);
  EXPECT_EQ(ui.blueBar->highScore->text, "最佳成绩 : 42");
}

TEST_F(BarreTest, AFinishedRunKeepsItsScoreOnlyWhenItBeatsTheStoredOne) {
  survival = true;
  build();
  Prefs& prefs = *w.services().prefs;
  prefs.setFloat(keys::kHighScore, 5.0f);
  blue().TimeRecord = 7.5f;  // shown as 8
  blue().Hp = 0.0f;
  w.stepFrame();
  EXPECT_EQ(prefs.getFloat(keys::kHighScore), 8.0f);
  EXPECT_EQ(blue().highScore->text, "最佳成绩 : 8");
  EXPECT_EQ(ScorePanel::Instance->highScoreText->text, "最高分数：8");
  // A revive goes on with the score; a lower stored score is replaced
  // again, a higher one stays.
  ui.endGamePanel->ReSureCallBack();
  blue().TimeRecord = 6.0f;
  prefs.setFloat(keys::kHighScore, 30.0f);
  blue().Hp = -1.0f;
  w.stepFrame();
  EXPECT_EQ(prefs.getFloat(keys::kHighScore), 30.0f);
}

TEST_F(BarreTest, DuelKnockOutsNeverWriteABestScore) {
  build();
  blue().TimeRecord = 50.0f;
  blue().Hp = 0.0f;
  steps(3);
  EXPECT_FALSE(w.services().prefs->hasKey(keys::kHighScore));
}

TEST_F(BarreTest, RewardResetRestoresTheSceneOnce) {
  survival = true;
  extra = [](World& world) {
    auto& video = world.create("Watch Video");
    video.add<Sprite>();
    auto& replay = world.create("Replay Survival");
    replay.add<Sprite>();
    auto& erased = world.create("Erased");
    erased.setTag("efface");
    auto& part = world.create("Bras");
    part.add<skinad>();
    part.add<Rigidbody>().setConstraints(constraint::kFreezeAll);
  };
  build();
  blue().Hp = 0.3f;
  red().Hp = 0.2f;
  red().STOP = true;
  blue().score->color.a = 0.2f;
  blue().scoreText->text = "得分";
  w.stepFrame();
  blue().RewardDisplay = true;
  w.stepFrame();
  EXPECT_FALSE(blue().RewardDisplay);
  EXPECT_EQ(blue().Hp, 1.0f);
  EXPECT_EQ(red().Hp, 1.0f);
  EXPECT_FALSE(red().STOP);
  EXPECT_EQ(blue().score->color.a, 1.0f);
  EXPECT_TRUE(blue().scoreText->text.empty());
  EXPECT_FALSE(w.findIncludingHidden("Watch Video")->activeSelf());
  EXPECT_FALSE(w.findIncludingHidden("Replay Survival")->activeSelf());
  EXPECT_FALSE(w.findIncludingHidden("Erased")->activeSelf());
  EXPECT_EQ(w.find("Bras")->get<Rigidbody>()->constraints(), constraint::kNone);
}

TEST_F(BarreTest, ReloadCountdownReloadsTheScene) {
  build();
  GameObject* before = &blue().object();
  blue().timeToReset = 2;
  w.stepFrame();
  // A fresh bar: the scene was built again.
  ASSERT_TRUE(ui.blueBar);
  EXPECT_NE(&ui.blueBar->object(), before);
  EXPECT_EQ(ui.blueBar->timeToReset, 1);
}

// The score panel hides itself when it is created; a survival bar that
// came before it in the scene still shows it.
TEST(BarreOrder, ScorePanelAfterTheBarIsShownInSurvival) {
  World w;
  CommonHandler::Instance().endGameHandle.clear();
  w.registerScene(1, "Fight", [](World& world) {
    world.create("GameManager").add<GameManager>().Survival = true;
    world.create("Bar").add<barre>();
    world.create("Scores").add<ScorePanel>();
  });
  w.loadSceneNow(1);
  w.stepFrame();
  EXPECT_TRUE(w.findIncludingHidden("Scores")->activeSelf());
}

}  // namespace
}  // namespace fm
