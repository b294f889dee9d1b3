// The match-end scripts of tests/e2e run through the scripted runner on a
// small stand-in of the game's scenes: a menu with the settings and the
// bridge, and a fight with the camera, joysticks, both heads, the
// boundary frame and the match interface. The stand-in host answers the
// bridge and grants rewarded videos on `grant`.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "host/ad_mander.h"
#include "host/stand_in_host.h"
#include "platform/physics.h"
#include "platform/render.h"
#include "platform/runner.h"
#include "scenes/arenas.h"
#include "scenes/match_ui.h"
#include "settings/common_handler.h"
#include "settings/game_manager.h"

namespace fm {
namespace {

// fightScene creates no GameManager and only looks one up, so a script that depends on the match
// settings has to get them from here first.
void menuScene(World& w) {
  w.create("GameManager").add<GameManager>();
  auto& cam = w.create("Main Camera");
  cam.setPosition(Vec3(0, 0, -10));
  cam.add<Camera>();
  buildAdMander(w);
}

void head(World& w, const char* name, int layer, Vec2 at) {
  auto& o = w.create(name);
  o.setLayer(layer);
  o.setPosition(at);
  o.add<CircleCollider>().setRadius(0.4f);
  o.add<Rigidbody>().setGravityScale(0);
}

void fightScene(World& w) {
  auto& cam = w.create("Main Camera");
  cam.setPosition(Vec3(0, 2, -10));
  cam.add<Camera>().halfHeight = 11.69f;
  w.create("Left Joystick");
  w.create("Right Joystick");
  head(w, "Tete", 8, kBlueStart + Vec2(0, 2));
  head(w, "Tete (3)", 11, kRedStart + Vec2(0, 2));
  GameObject& frame = w.create("LimiteDeLaMap");
  // The frame stays at its default place, so the centres need no offset. Each box is a trigger: a
  // head passes through and is only reported. Its collider is complete before attachEndgame gets
  // the object.
  for (const BoundaryBox& b : kBoundaryFrame) {
    GameObject& z = w.create(b.name, &frame);
    z.setLayer(10);
    z.setPosition(b.centre);
    auto& c = z.add<BoxCollider>();
    c.setSize(b.size);
    c.setTrigger(true);
    attachEndgame(z);
  }
  MatchUi ui = buildMatchUi(w);
  // What the match set-up does with the bars in a duel.
  GameManager* gm = GameManager::find(w);
  if (gm && gm->HealthBar && !gm->Survival) {
    ui.barreGauche->setActive(true);
    ui.barreDroite->setActive(true);
  }
}

// A file that can't be opened gives an empty string, not an error; run turns that into a failure
// that names the script.
std::string readScript(const std::string& name) {
  std::ifstream in(std::string(FRAYMARK_SOURCE_DIR) + "/tests/e2e/" + name);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

ScriptResult run(const std::string& name) {
  // The handler list and the bridge's run state are shared by the whole process, so both are reset
  // before a script starts and the list is cleared again after it. A handler left behind could
  // point into a world that is gone.
  CommonHandler::Instance().endGameHandle.clear();
  AdMander::resetRunState();
  RunnerOptions o;
  o.registerScenes = [](World& w) {
    w.registerScene(0, "Menu", menuScene);
    w.registerScene(1, "duel", fightScene);
  };
  o.configure = [](World& w) {
    // The lookup answers nullopt for every name, so variables set on the test machine can't change
    // what a script prints.
    auto host = std::make_unique<StandInHost>(StandInHost::Mode::Scripted,
                                              [](const char*) { return std::nullopt; });
    host->setWorld(&w);
    w.services().host = std::move(host);
  };
  std::string script = readScript(name);
  // ASSERT needs a void function, and run returns a value, so an empty script is recorded as a
  // failure and still run.
  EXPECT_FALSE(script.empty()) << name;
  ScriptResult r = runScript(script, o);
  CommonHandler::Instance().endGameHandle.clear();
  return r;
}

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) out.push_back(l);
  return out;
}

// `expected` appear in this order among the output lines.
void expectInOrder(const ScriptResult& r, const std::vector<std::string>& expected) {
  ASSERT_EQ(r.status, 0) << r.err << "\n" << r.out;
  auto got = lines(r.out);
  // The cursor only moves forward and steps past each match. Other lines may lie between, but an
  // entry listed twice needs two output lines. With A, A expected and A, B printed, the first
  // match moves it to 1, and the second search runs to 2, the end, and fails.
  std::size_t at = 0;
  for (const auto& e : expected) {
    while (at < got.size() && got[at] != e) ++at;
    ASSERT_LT(at, got.size()) << "missing, or out of order: " << e << "\n--- output:\n" << r.out;
    ++at;
  }
}

int countLines(const ScriptResult& r, const std::string& line) {
  int n = 0;
  for (const auto& l : lines(r.out)) n += l == line;
  return n;
}

// An empty bar keeps its height of 24 and sits at x -0.5, its left end. The party count stays 0
// because a knock-out is not a counted victory. The second list is searched from the top of the
// output again, wherever the first one ended.
TEST(MatchEndScripts, DuelKnockOutPauseAndRestart) {
  ScriptResult r = run("matchend_duel.fmk");
  expectInOrder(r, {
                       "Barre Droite.barre.Hp = 1",
                       "host> BtnClick Pause",
                       "*.time.scale = 0",
                       "*.time.scale = 1",
                       "Barre Droite.barre.Hp = 0",
                       "Barre Droite.transform.scale = (0, 24, 0)",
                       "Barre Droite.transform.localPosition = (-0.5, 0, 0)",
                       "Barre Droite.barre.IsEnd = true",
                       "*.time.scale = 1",
                       "host> BtnClick EndGame",
                       "*.time.scale = 0",
                       "EndPanel.transform.active = true",
                       "GameManager.GameManager.IsEnd = true",
                       "GameManager.GameManager.nombreParty = 0",
                   });
  // The restart waits for the video.
  expectInOrder(
      r, {"log> ----观看奖励视频----", "*.time.scale = 0", "EndPanel.transform.active = true",
          "*.time.scale = 1", "Barre Droite.barre.Hp = 1", "EndPanel.transform.active = false",
          "GameManager.GameManager.IsEnd = false"});
  EXPECT_EQ(countLines(r, "host> BtnClick EndGame"), 1);
  // The request begins with an object id that the test doesn't know, so the line is matched by its
  // start and by the callback and type names.
  bool asked = false;
  for (const auto& l : lines(r.out))
    asked |= l.rfind("host> ShowReward ", 0) == 0 && l.size() > 30 &&
             l.find(",RestartCallBack,EndGamePanel") != std::string::npos;
  EXPECT_TRUE(asked) << r.out;
}

// Going out on the right scores for the left side, the blue one. The zone that counted then
// reports STOP and the opposite zone's collider is off.
TEST(MatchEndScripts, FallOutCountsOnceAndFreezesBothHeads) {
  ScriptResult r = run("matchend_fallout.fmk");
  expectInOrder(
      r, {"log> Limite Droite", "log> bomb coll", "GameManager.GameManager.GaucheVictory = 1",
          "GameManager.GameManager.DroiteVictory = 0", "GameManager.GameManager.nombreParty = 1",
          "Limite Droite.endgame.STOP = true", "Limite Gauche.collider.enabled = false",
          "Tete.body.constraints = 7", "Tete (3).body.constraints = 7", "*.time.scale = 0",
          "EndPanel.transform.active = true", "EndGame/Winner.text.text = \"蓝方获胜！\""});
  EXPECT_EQ(countLines(r, "host> BtnClick EndGame"), 1);
}

// The score shown rises from 2 to 4 before the knock-out, and the best score printed after the
// revive has to match that 4.
TEST(MatchEndScripts, SurvivalScoreKnockOutAndRevive) {
  ScriptResult r = run("matchend_survival.fmk");
  expectInOrder(
      r, {"ScorePanel.transform.active = true", "Score.text.text = \"2\"",
          "CurrScore.text.text = \"当前分数：2\"", "Score.text.text = \"4\"", "*.time.scale = 0",
          "Resure.transform.active = true", "Barre Gauche.barre.Hp = 0",
          "Barre Gauche.barre.Hp = 1", "Barre Gauche.barre.IsEnd = false", "*.time.scale = 1",
          "EndPanel.transform.active = false", "BestScore.text.text = \"最高分数：4\""});
}

// The PAURL line is listed twice, so the script has to print it at two points with the value
// unchanged. The second GetName means that the bridge announces itself again.
TEST(MatchEndScripts, HostBridgeAnswersAndIgnoresMalformedRewards) {
  ScriptResult r = run("matchend_host.fmk");
  expectInOrder(r, {"host> GetName AdMander", "AdMander.AdMander.Instance = \"AdMander\"",
                    "AdMander.AdMander.cheating = false", "log> ----切换平台至：huawei----",
                    "AdMander.AdMander.platformString = \"huawei\"",
                    "AdMander.AdMander.PAURL = \"https://example.com/privacy.html\"",
                    "AdMander.AdMander.PAURL = \"https://example.com/privacy.html\"",
                    "AdMander.AdMander.objects = []", "host> GetName AdMander",
                    "AdMander.AdMander.Instance = \"AdMander\""});
}

}  // namespace
}  // namespace fm
