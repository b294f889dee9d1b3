// The end, pause and score panels on a tiny fight scene (settings, camera,
// bridge, joysticks and the match interface), driven through their
// buttons the way a finger would: a touch on the button's place.
#include "match/end_panels.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "host/ad_mander.h"
#include "match/barre.h"
#include "platform/audio.h"
#include "platform/physics.h"
#include "platform/render.h"
#include "platform/runner.h"
#include "platform/services.h"
#include "scenes/match_ui.h"
#include "settings/common_handler.h"
#include "settings/game_manager.h"

namespace fm {
namespace {

// Each build loads the fight scene in one world; tests then press buttons with tap, read what the
// host was told with hostArgs and answer a video request with grantLastVideo. ui is refilled
// whenever the scene is built, also by a restart inside the game, so pointers taken from it
// earlier go stale.
class EndPanelsTest : public ::testing::Test {
 protected:
  World w;
  MatchUi ui;
  GameManager* gm = nullptr;
  // These three flags are read while the scene is being built, so set them before build.
  // twoPlayers counts only together with survival.
  bool survival = false;
  bool isLeft = false;
  bool twoPlayers = false;
  int menuLoads = 0;

  void SetUp() override {
    CommonHandler::Instance().endGameHandle.clear();
    AdMander::resetRunState();
  }
  void TearDown() override { CommonHandler::Instance().endGameHandle.clear(); }

  void build() {
    // The scenes are registered once per world; later calls only reload. The builder captures this
    // and so reads the flags as they stand at each load.
    if (!w.hasScene(1)) {
      w.registerScene(0, "Menu", [](World&) {});
      w.registerScene(1, "Fight", [this](World& world) {
        auto& settings = world.create("GameManager").add<GameManager>();
        settings.Survival = survival;
        settings.IsLeft = isLeft;
        settings.TwoPlayerSurvival = survival && twoPlayers;
        auto& cam = world.create("Main Camera");
        cam.setPosition(Vec3(0, 0, -10));
        cam.add<Camera>().halfHeight = 5.0f;
        cam.add<AudioSource>();
        buildAdMander(world);
        world.create("Left Joystick");
        world.create("Right Joystick");
        ui = buildMatchUi(world);
      });
    }
    // An earlier case may have left time stopped, and the new match needs it running.
    w.time().timeScale = 1.0f;
    w.loadSceneNow(1);
    gm = GameManager::instance.get();
    w.stepFrame();  // the overlay settles on the camera
  }
  // The cast is unchecked. The fixture installs no host of its own, so the world's default has to
  // be a RecordingHost.
  RecordingHost& host() { return static_cast<RecordingHost&>(*w.services().host); }
  std::vector<std::string> hostArgs(const std::string& method) {
    std::vector<std::string> out;
    for (auto& c : host().calls)
      if (c.method == method) out.push_back(c.args.empty() ? "" : c.args[0]);
    return out;
  }
  // A finger on the object's place for one frame.
  void tap(const ObjectRef& target) {
    ASSERT_TRUE(target);
    Touch t;
    t.id = 7;
    // The place is converted to screen coordinates, as a touch reports them. The target may be
    // hidden; the tap then lands where it would be. Touches are cleared after the frame, so the
    // game can see the release only in a later one.
    t.position = mainCamera(w)->worldToScreen(target->position().xy());
    w.services().input.setTouches({t});
    w.stepFrame();
    w.services().input.setTouches({});
  }
  void grantLastVideo() {
    auto requests = hostArgs("ShowReward");
    ASSERT_FALSE(requests.empty());
    // Sends the newest request text back as the host would and delivers it without running a
    // frame. The recorded call stays, so a second use would send the same reply again.
    w.services().host->post({"AdMander", "RewardCallBack", requests.back()});
    HostInbox::deliverPending(w);
  }
  void endMatch() { CommonHandler::Instance().invokeEndGame(); }
  // False also when a parent is hidden or when no object has that name.
  bool shown(const char* name) {
    GameObject* o = w.findIncludingHidden(name);
    return o && o->activeInHierarchy();
  }
};

TEST_F(EndPanelsTest, EndGameOpensThePanelStopsTimeAndTellsTheHostOnce) {
  build();
  EXPECT_FALSE(ui.endPanel->activeSelf());
  endMatch();
  EXPECT_TRUE(ui.endPanel->activeInHierarchy());
  EXPECT_FALSE(shown("Left Joystick"));
  EXPECT_FALSE(shown("Right Joystick"));
  EXPECT_EQ(w.time().timeScale, 0.0f);
  EXPECT_TRUE(gm->IsEnd);
  EXPECT_EQ(hostArgs("BtnClick"), std::vector<std::string>{"EndGame"});
  // Again while ended: the panel shows again, the host hears nothing new.
  ui.endPanel->setActive(false);
  endMatch();
  EXPECT_TRUE(ui.endPanel->activeSelf());
  EXPECT_EQ(hostArgs("BtnClick"), std::vector<std::string>{"EndGame"});
  // The game stands still while the panel is up.
  int steps = static_cast<int>(w.time().stepCount);
  for (int i = 0; i < 10; ++i) w.stepFrame();
  EXPECT_EQ(w.time().stepCount, steps);
}

TEST_F(EndPanelsTest, RestartReloadsOnlyAfterTheVideoWasWatched) {
  build();
  gm->GaucheVictory = 2;
  endMatch();
  GameObject* oldHolder = ui.endPanelHolder.get();
  // The tap only sends the request. The callback run by grantLastVideo closes the panel, starts
  // time and asks for the load, which happens in the next frame.
  tap(ui.restartButton);
  const std::string request = std::to_string(oldHolder->id()) + ",RestartCallBack,EndGamePanel";
  EXPECT_EQ(hostArgs("ShowReward"), std::vector<std::string>{request});
  // Nothing happens until the host calls back.
  for (int i = 0; i < 5; ++i) w.stepFrame();
  EXPECT_EQ(ui.endPanelHolder.get(), oldHolder);
  EXPECT_FALSE(w.sceneLoadPending());
  grantLastVideo();
  EXPECT_TRUE(ui.endGamePanel->IsNext);
  EXPECT_FALSE(ui.endPanel->activeSelf());
  EXPECT_EQ(w.time().timeScale, 1.0f);
  EXPECT_TRUE(w.sceneLoadPending());
  w.stepFrame();
  EXPECT_NE(ui.endPanelHolder.get(), oldHolder);
  // Read through the gm taken before the reload, so the manager has to outlive the scene.
  EXPECT_EQ(gm->GaucheVictory, 2);  // the series goes on
}

TEST_F(EndPanelsTest, ReviveRestoresEveryBarAndTheSurvivorsStick) {
  struct Case {
    bool left;
    const char* shownStick;
    const char* hiddenStick;
  } cases[] = {{false, "Right Joystick", "Left Joystick"},
               {true, "Left Joystick", "Right Joystick"}};
  survival = true;
  for (const auto& c : cases) {
    isLeft = c.left;
    build();
    // The builder sets IsLeft on the manager it creates; setting it on gm as well covers the case
    // where an older manager is still the instance.
    gm->IsLeft = c.left;
    ui.barreDroite->setActive(true);
    ui.blueBar->Hp = 0.0f;
    ui.redBar->Hp = 0.25f;
    // The match ends about a second after the knock-out, so this steps until time stops. The limit
    // of 60 frames keeps a failure from looping for ever.
    for (int i = 0; i < 60 && w.time().timeScale > 0.0f; ++i) w.stepFrame();
    ASSERT_TRUE(ui.endPanel->activeSelf());
    // The revive button shows in survival.
    ASSERT_TRUE(ui.resureButton->activeInHierarchy());
    tap(ui.resureButton);
    EXPECT_EQ(ui.blueBar->Hp, 0.0f);  // not before the video
    grantLastVideo();
    EXPECT_EQ(ui.blueBar->Hp, 1.0f);
    EXPECT_EQ(ui.redBar->Hp, 1.0f);
    EXPECT_FALSE(ui.blueBar->IsEnd);
    EXPECT_FALSE(gm->IsEnd);
    EXPECT_EQ(w.time().timeScale, 1.0f);
    EXPECT_TRUE(shown(c.shownStick)) << c.shownStick;
    EXPECT_FALSE(shown(c.hiddenStick)) << c.hiddenStick;
    // The granted revive closes the panel; the run goes on.
    EXPECT_FALSE(ui.endPanel->activeSelf());
    // Hp is 1 as soon as the reply arrives, but the strip is checked only after a step has resized
    // it.
    w.stepFrame();
    EXPECT_EQ(ui.blueBar->object().localScale().x, 1.0f);
  }
}

// Here the red bar runs out, and both sticks must come back; with one player IsLeft picks a single
// stick.
TEST_F(EndPanelsTest, ReviveInTwoPlayerSurvivalBringsBackBothSticks) {
  survival = true;
  twoPlayers = true;
  for (bool left : {false, true}) {
    SCOPED_TRACE(left ? "left-handed" : "right-handed");
    isLeft = left;
    build();
    ui.barreDroite->setActive(true);
    ui.redBar->Hp = 0.0f;
    for (int i = 0; i < 60 && w.time().timeScale > 0.0f; ++i) w.stepFrame();
    ASSERT_TRUE(ui.endPanel->activeSelf());
    EXPECT_FALSE(shown("Left Joystick"));
    EXPECT_FALSE(shown("Right Joystick"));
    tap(ui.resureButton);
    grantLastVideo();
    EXPECT_EQ(ui.redBar->Hp, 1.0f);
    EXPECT_TRUE(shown("Left Joystick"));
    EXPECT_TRUE(shown("Right Joystick"));
  }
}

TEST_F(EndPanelsTest, TheReviveButtonShowsOnlyInSurvivalEveryTime) {
  build();
  endMatch();
  EXPECT_FALSE(ui.resureButton->activeSelf());
  // Taps where it would be do nothing.
  tap(ui.resureButton);
  EXPECT_TRUE(hostArgs("ShowReward").empty());
  // The mode is switched on the live manager and the panel reopened, so the button has to be
  // decided at each opening, in both directions.
  gm->Survival = true;
  ui.endPanel->setActive(false);
  endMatch();
  EXPECT_TRUE(ui.resureButton->activeSelf());
  gm->Survival = false;
  ui.endPanel->setActive(false);
  endMatch();
  EXPECT_FALSE(ui.resureButton->activeSelf());
}

TEST_F(EndPanelsTest, MenuButtonRestoresTimeAndGoesBack) {
  build();
  endMatch();
  tap(ui.menuButton);  // the load happens at the end of the tap's frame
  EXPECT_EQ(w.time().timeScale, 1.0f);
  EXPECT_EQ(w.sceneIndex(), 0);
  // Without a registered way back nothing else happens.
  build();
  // With no back handler the tap still starts time, but the scene index stays 1 instead of going
  // to 0.
  gm->BackHandle.clear();
  endMatch();
  tap(ui.menuButton);
  EXPECT_EQ(w.time().timeScale, 1.0f);
  EXPECT_EQ(w.sceneIndex(), 1);
}

TEST_F(EndPanelsTest, PauseAndContinueThroughTheirButtons) {
  build();
  ASSERT_TRUE(ui.pauseButton->activeInHierarchy());
  EXPECT_FALSE(ui.pausePanel->activeInHierarchy());
  tap(ui.pauseButton);
  EXPECT_EQ(w.time().timeScale, 0.0f);
  EXPECT_TRUE(ui.endGamePanel->isPaused());
  EXPECT_EQ(hostArgs("BtnClick"), std::vector<std::string>{"Pause"});
  EXPECT_TRUE(ui.pausePanel->activeInHierarchy());
  EXPECT_FALSE(ui.pauseButton->activeSelf());
  // Buttons answer while time is stopped; the click is heard.
  auto& audio = *w.services().audio;
  // Drops the sounds played so far, so the count of 1 below belongs to the Continue tap alone.
  audio.clearPlayed();
  tap(ObjectRef(ui.pausePanel->descendant("Continue")));
  EXPECT_EQ(w.time().timeScale, 1.0f);
  EXPECT_FALSE(ui.endGamePanel->isPaused());
  EXPECT_FALSE(ui.pausePanel->activeSelf());
  EXPECT_TRUE(ui.pauseButton->activeSelf());
  EXPECT_EQ(audio.played().size(), 1u);
}

TEST_F(EndPanelsTest, TheOpenEndPanelStopsTapsOnThePauseButton) {
  build();
  endMatch();
  tap(ui.pauseButton);
  EXPECT_TRUE(hostArgs("BtnClick") == std::vector<std::string>{"EndGame"});
  EXPECT_FALSE(ui.endGamePanel->isPaused());
}

TEST_F(EndPanelsTest, ReloadsLeaveOneLiveEndOfMatchHandler) {
  build();
  for (int i = 0; i < 3; ++i) build();
  // The scene has been loaded four times by now, so a size of 1 means that the panels that went
  // took their handlers along. One left over would call into a destroyed panel.
  EXPECT_EQ(CommonHandler::Instance().endGameHandle.size(), 1u);
  endMatch();
  EXPECT_TRUE(ui.endPanel->activeSelf());
  EXPECT_EQ(EndGamePanel::Instance.get(), ui.endGamePanel.get());
  // The world goes: no handler is left pointing into it.
  w.loadSceneNow(0);
  EXPECT_TRUE(CommonHandler::Instance().endGameHandle.empty());
  endMatch();
}

TEST_F(EndPanelsTest, ScorePanelShowsTheStoredBestTruncated) {
  // Stored before build, since the panel reads the best score when it is created. 12.9 is cut to
  // 12, not rounded to 13.
  w.services().prefs->setFloat(keys::kHighScore, 12.9f);
  survival = true;
  build();
  ScorePanel* panel = ScorePanel::Instance.get();
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->HighScore, 12);
  EXPECT_EQ(panel->highScoreText->text, "最高分数：12");
  panel->UpdateCurrScore("5");
  EXPECT_EQ(panel->currScoreText->text, "当前分数：5");
}

TEST(ScorePanelAlone, HidesItselfWhenCreated) {
  World w;
  w.registerScene(1, "Fight", [](World& world) { world.create("Scores").add<ScorePanel>(); });
  w.loadSceneNow(1);
  EXPECT_FALSE(w.findIncludingHidden("Scores")->activeSelf());
  EXPECT_EQ(ScorePanel::Instance->HighScore, 0);
}

// Just below 2^31 floats lie 128 apart, so the largest one that fits an int is 2147483648 - 128 =
// 2147483520, and 1e12 is clamped to that. The lower limit, -2^31, is exact as a float. NaN and
// infinity give 0 instead of being clamped.
TEST(TruncatedScore, TruncatesTowardZeroAndSurvivesOddValues) {
  struct Case {
    float value;
    int expected;
  } cases[] = {{12.9f, 12},
               {-3.7f, -3},
               {0.0f, 0},
               {1e12f, 2147483520},
               {-1e12f, std::numeric_limits<int>::min()},
               {std::numeric_limits<float>::quiet_NaN(), 0},
               {std::numeric_limits<float>::infinity(), 0}};
  for (const auto& c : cases) EXPECT_EQ(truncatedScore(c.value), c.expected) << c.value;
}

TEST_F(EndPanelsTest, EndPanelSummarySaysWhoWon) {
  struct Case {
    bool blueZone, redZone;  // a fall-out counted for that side
    float blueHp, redHp;
    const char* winner;
  } cases[] = {{true, false, 1, 1, "蓝方获胜！"},
               {false, true, 1, 1, "红方获胜！"},
               {false, false, 1, 0, "蓝方获胜！"},  // a knock-out counts no victory
               {false, false, 0, 1, "红方获胜！"}};
  for (const auto& c : cases) {
    build();
    if (c.blueZone) ++gm->GaucheVictory;
    if (c.redZone) ++gm->DroiteVictory;
    ui.blueBar->Hp = c.blueHp;
    ui.redBar->Hp = c.redHp;
    // The end is called directly, so a bar at 0 needs no knock-out delay; the labels are read one
    // frame later.
    endMatch();
    w.stepFrame();
    auto* label = ui.endPanel->descendant("Winner")->get<TextLabel>();
    EXPECT_EQ(label->text, c.winner);
    // The expected counts come from gm, so the check holds whatever totals earlier cases left
    // there.
    auto* counts = ui.endPanel->descendant("Victories")->get<TextLabel>();
    EXPECT_EQ(counts->text, "蓝方 " + std::to_string(gm->GaucheVictory) + " : " +
                                std::to_string(gm->DroiteVictory) + " 红方");
  }
}

}  // namespace
}  // namespace fm
