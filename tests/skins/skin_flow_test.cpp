// Skins across components, through the scripted runner: the menu's
// previews with their lock icons, the unlock buttons, the bridge and the
// stand-in host that grants the rewarded video, and the store.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "host/ad_mander.h"
#include "host/stand_in_host.h"
#include "platform/audio.h"
#include "platform/render.h"
#include "platform/runner.h"
#include "scenes/match_ui.h"
#include "scenes/menu_extras.h"
#include "scenes/skin_art.h"
#include "settings/game_manager.h"

namespace fm {
namespace {

// Not named "Menu": the settings' own menu redraw stays out, and the
// script draws the selected previews itself.
void skinScene(World& w) {
  GameObject& cam = w.create("Main Camera");
  cam.setPosition(Vec3(0, 0, -10));
  cam.add<Camera>();
  cam.add<AudioSource>();
  w.create("GameManager").add<GameManager>();
  buildAdMander(w);
  GameObject& overlay = w.create("Menu Ecran");
  overlay.add<ScreenOverlay>();
  // Built before the loop because each lock icon is given this object.
  GameObject& addSkin = buildAddSkin(w, &overlay);
  // Indexed by the side flag, so 0 is blue and 1 is red.
  GameObject* icons[2] = {};
  for (bool red : {false, true}) {
    GameObject& stage = w.create(red ? "Scene Rouge" : "Scene Bleu", &overlay);
    // The two stages stand 600 apart, blue on the left and red on the right, which keeps their
    // icons and previews from overlapping.
    stage.setLocalPosition({red ? 300.0f : -300.0f, -200, 0});
    buildSkinPreviews(w, stage, red, PreviewFrame::stickman({0, 148}, 18, red));
    icons[red] = &buildLockIcon(w, stage, red, {0, 200}, {0, -60}, addSkin);
  }
  // Comes after the loop because it needs both finished icons, blue first.
  buildSkinManager(w, *icons[0], *icons[1], &overlay);
  buildLockSkinPanel(w, &overlay);
}

// Runs one script against a fresh world and returns its output and status. Two calls with the same
// prefs path act like closing and reopening the game: only the stored file carries over.
ScriptResult run(const std::string& script, const std::string& prefsPath) {
  // This state belongs to the class and not to a world, so without the reset a second run in the
  // same process would start with what the first left behind.
  AdMander::resetRunState();
  RunnerOptions o;
  o.prefsPath = prefsPath;
  o.registerScenes = [](World& w) { w.registerScene(0, "Skins", skinScene); };
  o.configure = [](World& w) {
    // Scripted mode makes a video count as watched only when the script says grant. The lookup
    // handed to the host finds nothing, whatever name it asks for.
    auto host = std::make_unique<StandInHost>(StandInHost::Mode::Scripted,
                                              [](const char*) { return std::nullopt; });
    // The world has to be set before the move on the next line, which leaves this pointer empty.
    host->setWorld(&w);
    w.services().host = std::move(host);
  };
  return runScript(script, o);
}

// Checks that the expected lines occur in this order, with other output allowed in between.
// Expecting A then B accepts A, x, B and rejects B, A.
void expectInOrder(const ScriptResult& r, const std::vector<std::string>& expected) {
  // An ASSERT in a helper only leaves the helper, so the calling test carries on to its own checks
  // afterwards.
  ASSERT_EQ(r.status, 0) << r.err << "\n" << r.out;
  std::istringstream in(r.out);
  std::vector<std::string> got;
  for (std::string l; std::getline(in, l);) got.push_back(l);
  std::size_t at = 0;
  for (const auto& e : expected) {
    while (at < got.size() && got[at] != e) ++at;
    ASSERT_LT(at, got.size()) << "missing, or out of order: " << e << "\n--- output:\n" << r.out;
    // Moves past the matched line, so a line expected twice has to be printed twice.
    ++at;
  }
}

TEST(SkinFlow, TheLockShowsTheVideoUnlocksItAndTheStoreKeepsIt) {
  const std::string prefs = ::testing::TempDir() + "/skin_flow_prefs.txt";
  // A file left by an earlier run would start this one with the skin already unlocked.
  std::remove(prefs.c_str());
  // Twelve frames of 0.02 s make 0.24 s, enough for one 0.2 s beat of the lock icons. Blue 6 is
  // locked and red 2 is open, so just the blue icon should show. The tap merely asks for the
  // video, which is why access is printed both before and after the grant.
  ScriptResult r =
      run("set GameManager GameManager CharCustomize true\n"
          "set \"Skin Bleu 6\" sprite drawn true\n"
          "set \"Skin Rouge 2\" sprite drawn true\n"
          "set AddSkin AddSkin currentSkin1 6\n"
          "step 12\n"
          "print VerrouBleu transform active\n"
          "print VerrouRouge transform active\n"
          "tap AddSkin1\n"
          "step 2\n"
          "print \"Skin Bleu 6\" SkinBleu Accessible\n"
          "grant\n"
          "step 12\n"
          "print \"Skin Bleu 6\" SkinBleu Accessible\n"
          "print \"Skin Rouge 6\" SkinRouge Accessible\n"
          "print VerrouBleu transform active\n",
          prefs);
  // Red 6 must stay locked: the same number on the other side is a separate unlock.
  expectInOrder(r, {
                       "VerrouBleu.transform.active = true",
                       "VerrouRouge.transform.active = false",
                       "log> ----观看奖励视频----",
                       "Skin Bleu 6.SkinBleu.Accessible = false",
                       "log> 匹配成功",
                       "Skin Bleu 6.SkinBleu.Accessible = true",
                       "Skin Rouge 6.SkinRouge.Accessible = false",
                       "VerrouBleu.transform.active = false",
                   });
  EXPECT_NE(r.out.find(",AddSkin1CallBack,AddSkin"), std::string::npos) << r.out;
  // Opens the file anew, so these values are what the run really wrote and not what it held in
  // memory.
  Prefs stored(prefs);
  EXPECT_EQ(stored.getInt(keys::playerSkin(1, 6)), 1);
  // The key must be absent altogether; reading a number could not tell that from a stored 0.
  EXPECT_FALSE(stored.hasKey(keys::playerSkin(2, 6)));

  // The next run restores the unlock from the store.
  ScriptResult again =
      run("print \"Skin Bleu 6\" SkinBleu Accessible\n"
          "print \"Skin Bleu 7\" SkinBleu Accessible\n",
          prefs);
  expectInOrder(
      again, {"Skin Bleu 6.SkinBleu.Accessible = true", "Skin Bleu 7.SkinBleu.Accessible = false"});
}

TEST(SkinFlow, TheLockPanelUnlocksBothSelectedSkins) {
  const std::string prefs = ::testing::TempDir() + "/skin_flow_panel_prefs.txt";
  std::remove(prefs.c_str());
  // One tap and one grant have to unlock both sides. The two numbers differ, so swapping the sides
  // would open blue 20 and red 12 and fail.
  ScriptResult r =
      run("set LockSkinPanel transform self true\n"
          "set LockSkinPanel LockSkinPanel currentSkin1 12\n"
          "set LockSkinPanel LockSkinPanel currentSkin2 20\n"
          "step 1\n"
          "tap LockNewSkin\n"
          "step 2\n"
          "grant\n"
          "step 2\n"
          "print \"Skin Bleu 12\" SkinBleu Accessible\n"
          "print \"Skin Rouge 20\" SkinRouge Accessible\n"
          "print LockSkinPanel transform active\n",
          prefs);
  expectInOrder(
      r, {"Skin Bleu 12.SkinBleu.Accessible = true", "Skin Rouge 20.SkinRouge.Accessible = true",
          "LockSkinPanel.transform.active = false"});
  EXPECT_NE(r.out.find(",LockNewSkinCallBack,LockSkinPanel"), std::string::npos) << r.out;
  Prefs stored(prefs);
  // In the stored keys side 1 is blue and side 2 is red.
  EXPECT_EQ(stored.getInt(keys::playerSkin(1, 12)), 1);
  EXPECT_EQ(stored.getInt(keys::playerSkin(2, 20)), 1);
}

TEST(SkinFlow, TheCloseButtonHidesTheLockPanelWithoutAVideo) {
  // The script never grants a video, so the panel can close only through its own button.
  ScriptResult r =
      run("set LockSkinPanel transform self true\n"
          "step 1\n"
          "tap CloseLockPanel\n"
          "step 2\n"
          "print LockSkinPanel transform active\n",
          "");
  expectInOrder(r, {"LockSkinPanel.transform.active = false"});
  // Hiding the panel is not enough: the close button must not ask the host for a video either.
  EXPECT_EQ(r.out.find("host> ShowReward"), std::string::npos) << r.out;
}

}  // namespace
}  // namespace fm
