// The fall-out zones on a tiny fight scene: settings, camera, bridge, the
// match interface (end panel, rating prompt), two joysticks, both heads
// and three zones. Most contacts are handed to the zones directly; one
// test lets the physics make it.
#include "match/endgame.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "host/ad_mander.h"
#include "match/end_panels.h"
#include "platform/app_services.h"
#include "platform/physics.h"
#include "platform/render.h"
#include "platform/services.h"
#include "scenes/match_ui.h"
#include "settings/common_handler.h"
#include "settings/game_manager.h"

namespace fm {
namespace {

// Stand-ins, by type name, for the boots weapon and the scene fade.
class Boot : public Component {
  FM_COMPONENT(Boot)
};
class TransisionScene : public Component {
  FM_COMPONENT(TransisionScene)
};

// The inputs startParty, onePlayer and prompt have to be set before build(): the scene builder
// reads prompt, and build() copies the other two into the settings. Until build() has run, gm,
// zones and ui hold nothing a test can use.
class EndgameTest : public ::testing::Test {
 protected:
  World w;
  MatchUi ui;
  GameManager* gm = nullptr;
  // The tests index this by creation order: 0 is the left zone, 1 the right one, 2 the bottom one,
  // which has Bomb set. Reordering the zones in buildScene() would change what those tests check.
  std::vector<endgame*> zones;
  int startParty = 0;
  bool onePlayer = false;
  bool prompt = true;

  // The handler list, the ad state and the environment belong to the process, not to the world, so
  // they would carry over from one test to the next.
  void SetUp() override {
    CommonHandler::Instance().endGameHandle.clear();
    AdMander::resetRunState();
    unsetenv("FRAYMARK_STORE_URL");
  }
  // This runs while w still exists, so handlers added by this test's scene are dropped before the
  // objects behind them are destroyed.
  void TearDown() override {
    CommonHandler::Instance().endGameHandle.clear();
    unsetenv("FRAYMARK_STORE_URL");
  }

  // Loads the fight scene (again): the settings object stays, as in the
  // game, and takes the fixture's values.
  void build() {
    // Registered once per world. The lambda holds the fixture, not copies of its values, so every
    // reload builds with the current value of prompt.
    if (!w.hasScene(1)) w.registerScene(1, "Fight", [this](World& world) { buildScene(world); });
    // A finished match leaves time stopped. Without this reset, the steps of the next case in a
    // loop would run at time scale 0.
    w.time().timeScale = 1.0f;
    w.loadSceneNow(1);
    gm = GameManager::instance.get();
    // The counts are written after the load because the settings object outlives it and may still
    // hold the tallies of the previous case.
    gm->nombreParty = startParty;
    gm->GaucheVictory = gm->DroiteVictory = 0;
    gm->OnePlayer = onePlayer;
    zones = w.all<endgame>();
    w.stepFrame();  // the overlay settles on the camera
  }

  void buildScene(World& world) {
    world.create("GameManager").add<GameManager>();
    auto& cam = world.create("Main Camera");
    cam.setPosition(Vec3(0, 0, -10));
    cam.add<Camera>().halfHeight = 5.0f;
    buildAdMander(world);
    world.create("Left Joystick");
    world.create("Right Joystick");
    // Layer 8 marks blue's parts and layer 11 red's. The tests find the heads by these names, so
    // the names matter as much as the layers.
    head(world, "Tete", 8, {-3, 0});
    head(world, "Tete (3)", 11, {3, 0});
    MatchUiOptions options;
    options.showRatingPrompt = prompt;
    ui = buildMatchUi(world, options);
    zone(world, "Limite Gauche", {-9, 0}, {1, 20});
    zone(world, "Limite Droite", {9, 0}, {1, 20});
    zone(world, "Limite Bas", {0, -6}, {20, 1}).Bomb = true;
    world.create("Fade").add<TransisionScene>();
  }

  static void head(World& world, const char* name, int layer, Vec2 at) {
    auto& o = world.create(name);
    o.setLayer(layer);
    o.setPosition(at);
    o.add<CircleCollider>().setRadius(0.3f);
    // Without gravity a head stays where it was put, so no test ends by a head dropping into the
    // bottom zone unless the test moves it.
    o.add<Rigidbody>().setGravityScale(0);
  }
  static endgame& zone(World& world, const char* name, Vec2 at, Vec2 size) {
    auto& o = world.create(name);
    o.setLayer(10);
    o.setPosition(at);
    auto& c = o.add<BoxCollider>();
    c.setSize(size);
    c.setTrigger(true);
    return attachEndgame(o);
  }

  // A loose fighter part far from everything.
  Collider& part(const std::string& name, int layer, bool boot = false,
                 const char* parent = nullptr) {
    // The parent is a fresh, empty object. Its name is what counts: the bomb rule tells "Perso"
    // from "Perso 2" by it.
    GameObject* p = parent ? &w.create(parent) : nullptr;
    auto& o = w.create(name, p);
    o.setLayer(layer);
    // The zones reach no further than about 10 units from the centre, so a part placed here makes
    // no contact of its own with them.
    o.setPosition(Vec2{100, 100});
    if (boot) o.add<Boot>();
    return o.add<CircleCollider>();
  }
  // Builds the contact by hand and calls the zone's callback at once, without a step. This
  // bypasses the physics, so a disabled collider doesn't hold the contact back.
  void touchZone(endgame& z, Collider& other, bool trigger = true) {
    Contact c;
    c.collider = z.object().get<Collider>();
    c.other = &other;
    c.otherObject = &other.object();
    c.isTrigger = trigger;
    if (trigger)
      z.onTriggerEnter(c);
    else
      z.onContactBegin(c);
  }
  // The cast is unchecked and relies on the world's host being a RecordingHost; the same goes for
  // FakeApp below.
  RecordingHost& host() { return static_cast<RecordingHost&>(*w.services().host); }
  FakeApp& app() { return static_cast<FakeApp&>(*w.services().app); }
  // Counts calls by method and first argument; a call without arguments is not counted. The record
  // spans rebuilds of the scene, so a test that loops over cases has to clear it between them.
  int hostCalls(const std::string& method, const std::string& arg) {
    int n = 0;
    for (auto& c : host().calls)
      if (c.method == method && !c.args.empty() && c.args[0] == arg) ++n;
    return n;
  }
  // Closed means all three together: panel hidden and both buttons disabled. A prompt that is only
  // partly closed counts as not closed.
  bool promptClosed() { return !ui.rate->activeSelf() && !ui.yes->enabled() && !ui.no->enabled(); }
  // Projects the target's world position to the screen and holds one finger there for exactly one
  // step. The touch list is emptied afterwards, so later steps see no finger.
  void tap(GameObject& target) {
    Camera* cam = mainCamera(w);
    Touch t;
    t.id = 1;
    t.position = cam->worldToScreen(target.position().xy());
    w.services().input.setTouches({t});
    w.stepFrame();
    w.services().input.setTouches({});
  }
  void steps(int n) {
    for (int i = 0; i < n; ++i) w.stepFrame();
  }
  enum Winner { kNone, kBlue, kRed };
  // The tallies after one match that `winner` won (or none).
  void expectTallies(Winner winner, const std::string& what) {
    // GaucheVictory is blue's tally and DroiteVictory red's. The expected match count of 0 or 1
    // holds only when startParty was 0.
    EXPECT_EQ(gm->GaucheVictory, winner == kBlue ? 1 : 0) << what;
    EXPECT_EQ(gm->DroiteVictory, winner == kRed ? 1 : 0) << what;
    EXPECT_EQ(gm->nombreParty, winner == kNone ? 0 : 1) << what;
  }
};

TEST_F(EndgameTest, RedHeadOutGivesBlueTheMatchOnce) {
  build();
  endgame& first = *zones[0];
  touchZone(first, *w.find("Tete (3)")->get<Collider>());
  EXPECT_EQ(gm->GaucheVictory, 1);
  EXPECT_EQ(gm->DroiteVictory, 0);
  EXPECT_EQ(gm->nombreParty, 1);
  EXPECT_TRUE(first.STOP);
  EXPECT_EQ(first.timeToReset, endgame::kCountdownSteps);
  // The end switches off the colliders of the other zones too, not just of the one that was
  // touched.
  for (endgame* z : zones) EXPECT_FALSE(z->object().get<Collider>()->enabled());
  for (const char* name : {"Tete", "Tete (3)"})
    EXPECT_EQ(w.find(name)->get<Rigidbody>()->constraints(), constraint::kFreezeAll) << name;
  // The end panel opened and the host heard of it.
  EXPECT_TRUE(ui.endPanel->activeInHierarchy());
  // Opening the panel stops time. Tests that look at later steps set the scale back to 1
  // themselves.
  EXPECT_EQ(w.time().timeScale, 0.0f);
  EXPECT_TRUE(gm->IsEnd);
  EXPECT_EQ(hostCalls("BtnClick", "EndGame"), 1);
  EXPECT_TRUE(w.services().log.contains("Limite Gauche"));
  EXPECT_TRUE(w.services().log.contains("bomb coll"));
  // Another red part reaching another zone in the same step: nothing.
  touchZone(*zones[1], part("Main d", 11));
  // A red part and then the blue head are tried, so a second win for either side would show in the
  // sum. The contacts are handed over directly, so the zone itself must turn them down, even
  // though its collider is already off.
  touchZone(*zones[1], *w.find("Tete")->get<Collider>());
  EXPECT_EQ(gm->GaucheVictory + gm->DroiteVictory, 1);
  EXPECT_EQ(gm->nombreParty, 1);
  EXPECT_EQ(hostCalls("BtnClick", "EndGame"), 1);
}

// Layer 11 out gives blue the win and layer 8 gives it to red. Boots on layers 12 and 19 count as
// red's, on 18 as blue's. "Slice Teleportation" is ignored by name on either side's layer. A layer
// 20 part counts in a bomb zone, through a trigger contact, when its parent is one of the
// fighters.
TEST_F(EndgameTest, WhoFellDecidesTheWinner) {
  struct Case {
    const char* name;
    int layer;
    bool boot;
    const char* parent;
    bool trigger;
    bool bombZone;
    Winner winner;
  } cases[] = {
      {"Tete (3)", 11, false, nullptr, true, false, kBlue},
      {"Tete", 8, false, nullptr, true, false, kRed},
      {"Jambe d", 11, false, nullptr, false, false, kBlue},  // a solid zone too
      {"Slice Teleportation", 11, false, nullptr, true, false, kNone},
      {"Slice Teleportation", 8, false, nullptr, true, false, kNone},
      {"Botte rouge", 12, true, nullptr, true, false, kBlue},  // red boots: red out
      {"Botte rouge", 19, true, nullptr, true, false, kBlue},
      {"Botte bleue", 18, true, nullptr, true, false, kRed},  // never red out
      {"Sol", 10, false, nullptr, true, false, kNone},
      {"Fantome", 20, false, "Perso", true, false, kNone},  // no Bomb: ignored
      {"Fantome", 20, false, "Perso", true, true, kRed},
      {"Fantome", 20, false, "Perso 2", true, true, kBlue},
      {"Fantome", 20, false, "Perso 2", false, true, kNone},  // solid contact: no bomb rule
      {"Fantome", 20, false, "Autre", true, true, kNone},
  };
  for (const auto& c : cases) {
    // A fresh scene per case, because a zone that has ended a match takes no further contacts.
    build();
    endgame& z = *zones[c.bombZone ? 2 : 0];
    touchZone(z, part(c.name, c.layer, c.boot, c.parent), c.trigger);
    std::string what = std::string(c.name) + " on layer " + std::to_string(c.layer);
    expectTallies(c.winner, what);
    EXPECT_EQ(z.STOP, c.winner != kNone) << what;
  }
}

TEST_F(EndgameTest, ThePhysicsDeliversTheFallOut) {
  build();
  GameObject* red = w.find("Tete (3)");
  // The head's lower edge is at -0.3 and the zone's top at -5.5, so it has 5.2 units to fall: 0.26
  // seconds at speed 20.
  red->get<Rigidbody>()->setVelocity({0, -20});
  steps(40);
  EXPECT_EQ(gm->GaucheVictory, 1);
  EXPECT_EQ(gm->nombreParty, 1);
  EXPECT_TRUE(zones[2]->STOP);
  // The steps left over after the contact must not report the end a second time.
  EXPECT_EQ(hostCalls("BtnClick", "EndGame"), 1);
}

// Here no zone is touched: leaving the world's bounds is itself the fall. Hiding the part and
// scoring it are separate, as the crate and the teleport slice are hidden too but give nobody the
// win. The 1e38 case is a valid float whose square overflows to infinity.
TEST_F(EndgameTest, APartFlungBeyondTheWorldHasFallenOut) {
  struct Case {
    const char* name;
    int layer;
    bool boot;
    Vec2 to;
    Winner winner;
  } cases[] = {
      {"Main d", 11, false, {0, 2e5f}, kBlue},
      {"Main g", 8, false, {-3e5f, 0}, kRed},
      {"Botte rouge", 12, true, {1e38f, 0}, kBlue},
      {"Slice Teleportation", 11, false, {0, -2e5f}, kNone},
      {"Caisse", 10, false, {2e5f, 2e5f}, kNone},
  };
  for (const auto& c : cases) {
    build();
    GameObject& flung = part(c.name, c.layer, c.boot).object();
    flung.add<Rigidbody>().setGravityScale(0);
    // Two ordinary steps first, so the part is already simulated inside the world before it is
    // moved out.
    steps(2);
    flung.setPosition(c.to);
    steps(3);
    const std::string what = c.name;
    EXPECT_FALSE(flung.activeSelf()) << what << ": hidden";
    expectTallies(c.winner, what);
    EXPECT_EQ(hostCalls("BtnClick", "EndGame"), c.winner == kNone ? 0 : 1) << what;
    // The host's record survives the next build(), so without this the next case would also count
    // this one's call.
    host().calls.clear();
  }
}

TEST_F(EndgameTest, APartFlungOutAfterTheEndCountsNothingMore) {
  build();
  // The bottom zone ends the match; the first zone, which judges parts
  // that leave the world, has not stopped but is switched off.
  touchZone(*zones[2], *w.find("Tete (3)")->get<Collider>());
  // This is the premise of the test: the judging zone's own STOP can't be what blocks the second
  // fall.
  ASSERT_FALSE(zones[0]->STOP);
  w.time().timeScale = 1.0f;  // as if the panel had let time run
  GameObject* blue = w.find("Tete");
  // The end of the match froze both heads; this frees the blue one before it is moved out.
  blue->get<Rigidbody>()->setConstraints(0);
  blue->setPosition(Vec2{0, -3e5f});
  steps(3);
  EXPECT_FALSE(blue->activeSelf());
  expectTallies(kBlue, "blue flung out after red fell");
  EXPECT_EQ(hostCalls("BtnClick", "EndGame"), 1);
}

// With 6 matches before, the win makes it the seventh and the prompt closes; with 5 it is the
// sixth and stays open. With 12 before, the thirteenth closes it again. A red win or an earlier
// rating leaves it open.
TEST_F(EndgameTest, TheSeventhMatchClosesTheRatingPromptOnABlueWin) {
  struct Case {
    int before;
    int rated;
    bool blueWins;
    bool closed;
  } cases[] = {{6, 0, true, true},
               {5, 0, true, false},
               {6, 0, false, false},
               {6, 1, true, false},
               {12, 0, true, true}};
  for (const auto& c : cases) {
    startParty = c.before;
    // Preferences outlast a rebuild, so each case writes its own value, and does so before the
    // scene is built.
    w.services().prefs->setInt(keys::kHasRated, c.rated);
    build();
    // The prompt starts shown and keeps the sticks away.
    ASSERT_TRUE(ui.rate->activeSelf());
    ASSERT_FALSE(w.findIncludingHidden("Left Joystick")->activeSelf());
    touchZone(*zones[0], *w.find(c.blueWins ? "Tete (3)" : "Tete")->get<Collider>());
    std::string what = std::to_string(c.before) + (c.blueWins ? " blue" : " red");
    EXPECT_EQ(promptClosed(), c.closed) << what;
    EXPECT_EQ(w.findIncludingHidden("Left Joystick")->activeSelf(), false)
        << what;  // the panel hides them
    // A prompt closed by a win is not an answer: the stored flag keeps its value, unlike after a
    // tap on Yes or No.
    EXPECT_EQ(w.services().prefs->getInt(keys::kHasRated), c.rated) << what;
  }
}

TEST_F(EndgameTest, BombWinsOfBlueCloseThePromptFromTheTwentiethMatch) {
  // Nineteen matches before make this one the twentieth. The part's parent is "Perso 2", so the
  // bomb zone gives the win to blue.
  startParty = 19;
  build();
  touchZone(*zones[2], part("Fantome", 20, false, "Perso 2"));
  EXPECT_EQ(gm->GaucheVictory, 1);
  EXPECT_TRUE(promptClosed());
}

TEST_F(EndgameTest, YesOpensTheStorePageOnceAndLeavesThePrompt) {
  build();
  tap(ui.yes->object());
  EXPECT_EQ(w.services().prefs->getInt(keys::kHasRated), 1);
  // Comparing the whole list also proves that the page was opened exactly once.
  EXPECT_EQ(app().openedUrls, std::vector<std::string>{endgame::kDefaultStoreUrl});
  EXPECT_TRUE(ui.rate->activeSelf());
  EXPECT_TRUE(ui.yes->enabled());
  EXPECT_FALSE(w.findIncludingHidden("Right Joystick")->activeSelf());
}

TEST_F(EndgameTest, NoClosesThePromptAndBringsTheSticksBack) {
  build();
  tap(ui.no->object());
  EXPECT_EQ(w.services().prefs->getInt(keys::kHasRated), 1);
  EXPECT_TRUE(promptClosed());
  EXPECT_TRUE(app().openedUrls.empty());
  // find() skips hidden objects, so finding a stick here means that it is shown again.
  EXPECT_TRUE(w.find("Left Joystick"));
  EXPECT_TRUE(w.find("Right Joystick"));
}

TEST_F(EndgameTest, OnePlayerMatchesGetOnlyTheirStickBack) {
  onePlayer = true;
  build();
  tap(ui.no->object());
  EXPECT_TRUE(promptClosed());
  EXPECT_EQ(w.find("Left Joystick"), nullptr);  // right-handed: the left one stays hidden
  EXPECT_TRUE(w.find("Right Joystick"));
}

TEST_F(EndgameTest, TheStoreAddressComesFromTheEnvironmentWhenOpenable) {
  setenv("FRAYMARK_STORE_URL", "https://store.example.com/fraymark", 1);
  EXPECT_EQ(endgame::storeUrl(), "https://store.example.com/fraymark");
  // Each of these falls back to the default address: an empty value, two schemes that are not web
  // addresses, and an address with a space in it.
  for (const char* bad : {"", "javascript:alert(1)", "https://a b", "file:///etc/passwd"}) {
    setenv("FRAYMARK_STORE_URL", bad, 1);
    EXPECT_EQ(endgame::storeUrl(), endgame::kDefaultStoreUrl) << bad;
  }
  // Set again because the loop left its last rejected value in the environment.
  setenv("FRAYMARK_STORE_URL", "https://store.example.com/fraymark", 1);
  build();
  tap(ui.yes->object());
  EXPECT_EQ(app().openedUrls, std::vector<std::string>{"https://store.example.com/fraymark"});
}

TEST_F(EndgameTest, TapsOutsideThePromptAndWhileTimeIsStoppedDoNothing) {
  build();
  tap(*w.find("Tete"));
  // Testing for the key, not its value, also catches a stored 0.
  EXPECT_FALSE(w.services().prefs->hasKey(keys::kHasRated));
  w.time().timeScale = 0.0f;
  tap(ui.no->object());
  EXPECT_FALSE(w.services().prefs->hasKey(keys::kHasRated));
  // The tap is not kept for when time runs again.
  w.time().timeScale = 1.0f;
  steps(2);
  EXPECT_FALSE(w.services().prefs->hasKey(keys::kHasRated));
}

TEST_F(EndgameTest, ARestartChosenDuringTheCountdownReloadsTheScene) {
  build();
  touchZone(*zones[0], *w.find("Tete (3)")->get<Collider>());
  // Kept for comparison only: the reload destroys the old head, so this pointer must not be
  // followed afterwards.
  GameObject* oldHead = w.find("Tete (3)");
  ui.endGamePanel->RestartCallBack();
  EXPECT_TRUE(ui.endGamePanel->IsNext);
  // Time is still stopped by the panel here, yet one step is enough to carry out the restart.
  w.stepFrame();
  EXPECT_TRUE(w.services().log.contains("切换场景"));
  EXPECT_NE(w.find("Tete (3)"), oldHead);
  // The scene was reloaded without build(), which would have zeroed the tallies, so this shows
  // that the settings object kept them.
  EXPECT_EQ(gm->GaucheVictory, 1);  // the series goes on
}

TEST_F(EndgameTest, SceneFadesGoAwayAHundredAndSixtyStepsAfterTheEnd) {
  build();
  touchZone(*zones[0], *w.find("Tete")->get<Collider>());
  w.time().timeScale = 1.0f;  // as if the panel had let time run
  steps(159);
  // One step early the fade must still be there, which pins the removal to step 160 exactly.
  EXPECT_TRUE(w.find("Fade"));
  w.stepFrame();
  EXPECT_EQ(w.find("Fade"), nullptr);
  // The counter starts at kCountdownSteps when the match ends and takes these 160 steps to reach
  // kHideFadesAt.
  EXPECT_EQ(zones[0]->timeToReset, endgame::kHideFadesAt);
}

TEST_F(EndgameTest, CreationClearsTheEndFlagAndFindsTheScene) {
  build();
  endgame& z = *zones[0];
  EXPECT_EQ(z.GameManag.get(), gm);
  EXPECT_EQ(z.endGamePanel.get(), ui.endGamePanel.get());
  EXPECT_EQ(z.EndPanel.get(), ui.endPanel.get());
  EXPECT_EQ(z.RateButton.get(), ui.rate.get());
  EXPECT_EQ(z.Yes.get(), ui.yes.get());
  EXPECT_EQ(z.rbjoueur2.get(), w.find("Tete (3)")->get<Rigidbody>());
  // The idle value: the step inside build() has passed and the counter hasn't moved, as no match
  // has ended.
  EXPECT_EQ(z.timeToReset, 1);
  // The settings object survives the reload, so a flag left over from the last match has to be
  // cleared by the new scene's zones.
  gm->IsEnd = true;
  w.loadSceneNow(1);
  EXPECT_FALSE(gm->IsEnd);
}

}  // namespace
}  // namespace fm
