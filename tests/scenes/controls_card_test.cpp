// The controls card of a desktop: on its own at the first match of a run
// and on demand from the pause panel; a touch build keeps its screen.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "platform/app_services.h"
#include "platform/render.h"
#include "platform/runner.h"
#include "platform/services.h"
#include "scenes/match_ui.h"
#include "scenes/scenes.h"

namespace fm {
namespace {

class Match {
 public:
  explicit Match(bool keys) {
    // The card remembers across worlds that it has been shown, so without this reset the outcome
    // would depend on which test of the process ran first.
    ControlsCard::resetRunState();
    RunnerOptions o;
    o.registerScenes = registerGameScenes;
    // The key setting goes in through the configure hook, before the script plays. The cast leaves
    // other kinds of app service alone.
    o.configure = [keys](World& w) {
      if (auto* app = dynamic_cast<FakeApp*>(w.services().app.get())) app->keys = keys;
    };
    runner_ = std::make_unique<ScriptRunner>(o, out_, err_);
    // Goes through the menu as a player would: pick two players, wait, press Go, then give the
    // opening fade time to clear.
    run("tap #Player2\nstep 30\ntap Go\nstep 60");
  }
  // A failed assert leaves only this helper, not the test that called it, so the test goes on
  // after a failed script.
  void run(const std::string& script) { ASSERT_EQ(runner_->run(script), 0) << err_.str(); }
  World& world() { return runner_->world(); }
  // False both for an object that does not exist and for one that is hidden. Tests that need to
  // tell these apart use the lookup directly.
  bool shown(const char* name) {
    GameObject* o = world().findIncludingHidden(name);
    return o && o->activeInHierarchy();
  }
  float timeScale() { return world().time().timeScale; }

 private:
  std::ostringstream out_, err_;
  // Declared after the streams it was given, so it is destroyed before them.
  std::unique_ptr<ScriptRunner> runner_;
};

TEST(ControlsCard, ADesktopsFirstMatchOpensItAndItStopsTimeUntilDismissed) {
  Match m(true);
  ASSERT_EQ(m.world().sceneIndex(), 1);
  ASSERT_TRUE(m.shown("ControlsCard"));
  EXPECT_EQ(m.timeScale(), 0.0f);
  // It came once the opening fade had cleared, before the fighters move.
  EXPECT_EQ(m.world().findIncludingHidden("Fondu")->get<Sprite>()->color.a, 0.0f);
  // With time stopped, frames still run but the step count must not move.
  const std::int64_t steps = m.world().time().stepCount;
  m.run("step 20");
  EXPECT_EQ(m.world().time().stepCount, steps);  // the fight waits
  m.run("tap ControlsCard/Compris\nstep 2");
  EXPECT_FALSE(m.shown("ControlsCard"));
  EXPECT_EQ(m.timeScale(), 1.0f);
  // A rematch does not open it again.
  m.run("load 1\nstep 5");
  // The same run goes on here, with no reset in between, so the card's memory of the first match
  // is what keeps it shut.
  EXPECT_FALSE(m.shown("ControlsCard"));
  EXPECT_EQ(m.timeScale(), 1.0f);
}

TEST(ControlsCard, ThePausePanelOpensItAndClosingItLeavesTheGamePaused) {
  Match m(true);
  // The first match's own card has to be dismissed before the pause button is tapped.
  m.run("tap ControlsCard/Compris\nstep 2\ntap Pause\nstep 2");
  ASSERT_TRUE(m.shown("PausePanel"));
  m.run("tap Controls\nstep 2");
  ASSERT_TRUE(m.shown("ControlsCard"));
  m.run("tap ControlsCard/Compris\nstep 2");
  EXPECT_FALSE(m.shown("ControlsCard"));
  EXPECT_TRUE(m.shown("PausePanel"));
  // Unlike in the first-match case, dismissing the card must not set time running again, because
  // the pause panel beneath it still holds the game.
  EXPECT_EQ(m.timeScale(), 0.0f);
}

TEST(ControlsCard, ItsLinesNameEachSidesKeysTheChargedMovesAndThePads) {
  // The first flag picks the two-player wording. The second matters for a lone player, whose keys
  // change from the arrows to W A S D.
  const std::vector<std::string> two = ControlsCard::lines(true, false);
  ASSERT_GE(two.size(), 5u);
  EXPECT_EQ(two[0], "蓝方：W A S D　　红方：方向键");
  EXPECT_EQ(ControlsCard::lines(false, false)[0], "移动和挥动武器：方向键");
  EXPECT_EQ(ControlsCard::lines(false, true)[0], "移动和挥动武器：W A S D");
  std::string all;
  for (const std::string& l : two) all += l;
  // The words are looked for in all lines joined together, so they may move between lines without
  // breaking the test.
  for (const char* words : {"按住上", "按住下", "松开", "手柄"})
    EXPECT_NE(all.find(words), std::string::npos) << words;
}

TEST(ControlsCard, ATouchBuildHasNeitherTheCardNorItsButton) {
  Match m(false);
  ASSERT_EQ(m.world().sceneIndex(), 1);
  // Null from a lookup that also sees hidden objects means the card was never built, which is
  // stronger than not being shown.
  EXPECT_EQ(m.world().findIncludingHidden("ControlsCard"), nullptr);
  EXPECT_EQ(m.world().findIncludingHidden("Controls"), nullptr);
  EXPECT_EQ(m.timeScale(), 1.0f);
}

}  // namespace
}  // namespace fm
