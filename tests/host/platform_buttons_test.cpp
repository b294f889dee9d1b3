// The platform buttons follow the platform the host reports; the age
// panel opens once per run; the consent question is asked by device
// language and answered into the store; the privacy button and page.
#include "host/platform_buttons.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <string>

#include "../skins/skin_fixture.h"
#include "platform/app_services.h"
#include "scenes/menu_extras.h"

namespace fm {
namespace {

using skintest::MenuWorld;

// A menu whose host reports a chosen platform. The constructor runs the whole exchange of
// questions and answers, so a test starts with the buttons already switched. The host's lookup
// captures this, so the object has to stay where it was built.
struct PlatformMenu {
  MenuWorld m;
  PlatformUi ui;
  std::string platform;

  explicit PlatformMenu(std::string reported) : platform(std::move(reported)) {
    // The stand-in host answers "ChangePlatform" with FRAYMARK_PLATFORM.
    auto host = std::make_unique<StandInHost>(
        StandInHost::Mode::Scripted, [this](const char* name) -> std::optional<std::string> {
          if (std::string(name) == "FRAYMARK_PLATFORM") return platform;
          if (std::string(name) == "FRAYMARK_AGE_TEXT") return std::string("适龄：12+");
          // An empty optional stands for a variable that is not set.
          return std::nullopt;
        });
    host->setWorld(&m.w);
    // The plain pointer is kept before ownership moves to the services. report() and the tests use
    // it to post messages and read the recorded calls.
    m.host = host.get();
    m.w.services().host = std::move(host);
    // The host is installed before the scene loads, because the buttons send their questions to it
    // when they start.
    m.load([this](World& w) {
      GameObject& overlay = w.create("Menu Ecran");
      overlay.add<ScreenOverlay>();
      ui = buildPlatformButtons(w, overlay);
    });
    m.steps(1);  // the buttons start: the questions go out
    // The host's answers come back as messages, so the buttons change only once these are
    // delivered.
    HostInbox::deliverPending(m.w);
  }
  // The keys are the names used in the expected sets below. Of each ad button group only the first
  // button is looked at.
  std::map<std::string, bool> shown() const {
    return {{"More", ui.more->activeSelf()},
            {"CCTS", ui.ccts->activeSelf()},
            {"PA", ui.pa->activeSelf()},
            {"AgeImage_hw", ui.ageImageHw->activeSelf()},
            {"AgeImage_vivo", ui.ageImageVivo->activeSelf()},
            {"CC", ui.cc->activeSelf()},
            {"ADButton", ui.adButtons.front()->activeSelf()},
            {"ADButton_hw", ui.adButtonsHw.front()->activeSelf()},
            {"agePanel", ui.agePanel->activeSelf()}};
  }
  // Sends a later platform change along the same path as the first answer: a message to the
  // "AdMander" object, delivered at once.
  void report(const std::string& p) {
    m.host->post(HostMessage{"AdMander", "PlatformChangeCallBack", p});
    HostInbox::deliverPending(m.w);
  }
};

TEST(PlatformButtons, TheButtonsFollowThePlatformReport) {
  struct Case {
    std::string platform;
    // Names left out of this set must be hidden, since the loop checks all nine entries of
    // shown(). For "huawei" that means PA and CCTS are off while CC is on.
    std::set<std::string> on;
  };
  const std::vector<Case> cases = {
      {"oppo", {"More", "CCTS", "PA", "ADButton"}},
      {"vivo", {"CCTS", "PA", "AgeImage_vivo", "ADButton", "agePanel"}},
      {"huawei", {"AgeImage_hw", "CC", "ADButton_hw", "agePanel"}},
      {"desktop", {"ADButton"}},
      {"Huawei", {"ADButton"}},  // names are compared exactly
  };
  for (const Case& c : cases) {
    PlatformMenu menu(c.platform);
    EXPECT_EQ(AdMander::platformString, c.platform);
    for (auto [name, on] : menu.shown())
      EXPECT_EQ(on, c.on.count(name) == 1) << c.platform << " " << name;
  }
}

TEST(PlatformButtons, ASecondReportReappliesTheButtonsButNeverReopensTheAgePanel) {
  PlatformMenu menu("vivo");
  ASSERT_TRUE(menu.ui.agePanel->activeSelf());
  // Opening the panel clears showAge, and that flag keeps it closed for the rest of the run.
  EXPECT_FALSE(AdMander::showAge);
  // Closed by hand, as a player would. "huawei" opens the panel when it is the first report, so if
  // it stays closed here, the cleared flag is the reason.
  menu.ui.agePanel->setActive(false);
  menu.report("huawei");
  EXPECT_FALSE(menu.ui.agePanel->activeSelf());
  EXPECT_TRUE(menu.ui.cc->activeSelf());
  EXPECT_FALSE(menu.ui.ccts->activeSelf());
  EXPECT_FALSE(menu.ui.adButtons.front()->activeSelf());
  EXPECT_TRUE(menu.ui.adButtonsHw.front()->activeSelf());
}

TEST(PlatformButtons, StartAsksForTheAddressThePlatformAndTheAgeText) {
  PlatformMenu menu("oppo");
  std::vector<std::string> asked;
  // GetName is left out because the bridge sends it to announce itself; it is not one of the
  // buttons' questions. The age text is requested as a BtnClick with the argument "ChangeAgeText",
  // hence the joined strings.
  for (auto& c : menu.m.host->calls)
    if (c.method != "GetName") asked.push_back(c.method + (c.args.empty() ? "" : " " + c.args[0]));
  EXPECT_EQ(asked,
            (std::vector<std::string>{"ChangePA", "ChangePlatform", "BtnClick ChangeAgeText"}));
}

TEST(PlatformButtons, TheFirstAgeTextOfTheRunStays) {
  PlatformMenu menu("vivo");
  auto* pb = menu.ui.root->get<PlatformButtons>();
  ASSERT_NE(pb, nullptr);
  ASSERT_TRUE(pb->ageText);
  EXPECT_EQ(pb->ageText->text, "适龄：12+");
  // The first text came from the host's answer during construction. This second one is delivered
  // as well, but both the label and the static ageString must keep the first.
  menu.m.host->post(HostMessage{"AdMander", "AgeTextCallBack", "another text"});
  HostInbox::deliverPending(menu.m.w);
  EXPECT_EQ(pb->ageText->text, "适龄：12+");
  EXPECT_EQ(PlatformButtons::ageString, "适龄：12+");
}

TEST(PlatformButtons, HiddenButtonsStopListening) {
  PlatformMenu menu("oppo");
  // Deactivating the root takes its listener off the bridge, so the "huawei" report leaves the
  // buttons' own flags as "oppo" set them.
  menu.ui.root->setActive(false);
  menu.report("huawei");
  EXPECT_TRUE(menu.ui.more->activeSelf());
  EXPECT_FALSE(menu.ui.cc->activeSelf());
  menu.ui.root->setActive(true);  // listening again, once
  menu.report("huawei");
  EXPECT_TRUE(menu.ui.cc->activeSelf());
  // Hiding and showing again must not add up listeners: a count of 2 would mean the buttons handle
  // each report twice.
  EXPECT_EQ(AdMander::platformChangeAction.size(), 1);
}

TEST(PlatformButtons, ButtonsNotifyTheHostOrOpenTheAgreement) {
  PlatformMenu menu("oppo");
  auto* pb = menu.ui.root->get<PlatformButtons>();
  pb->ClickMore();
  pb->ClickCCTS();
  // The agreement opens through the app service and sends no BtnClick, so it is missing from the
  // list of clicks below.
  pb->ClickPA();
  std::vector<std::string> clicks;
  for (auto& c : menu.m.host->calls)
    if (c.method == "BtnClick") clicks.push_back(c.args[0]);
  // "ChangeAgeText" comes first because the buttons already sent it when they started.
  EXPECT_EQ(clicks, (std::vector<std::string>{"ChangeAgeText", "More", "CCTS"}));
  auto* app = dynamic_cast<FakeApp*>(menu.m.w.services().app.get());
  ASSERT_NE(app, nullptr);
  ASSERT_EQ(app->openedUrls.size(), 1u);
  EXPECT_EQ(app->openedUrls[0], AdMander::PAURL);
}

TEST(ADClickButtons, TheMgrGroupShowsAtStartAndTheButtonsNotify) {
  MenuWorld m;
  m.load([](World& w) {
    GameObject& group = w.create("Groupe");
    group.setTag("Mgr");
    // The group starts hidden, so the active flag checked below can only come from ADClick finding
    // it and switching it on.
    group.setActive(false);
    w.create("ADClick").add<ADClick>();
  });
  ADClick* click = ADClick::instance.get();
  ASSERT_NE(click, nullptr);
  ASSERT_TRUE(click->Mgr);
  EXPECT_TRUE(click->Mgr->activeSelf());
  click->CC();
  click->CCTS();
  click->More();
  std::vector<std::string> clicks;
  for (auto& c : m.host->calls)
    if (c.method == "BtnClick") clicks.push_back(c.args[0]);
  EXPECT_EQ(clicks, (std::vector<std::string>{"CC", "CCTS", "More"}));
}

// The seeds are fixed, so the result repeats from run to run. Every draw has to lie in 0 to 2, and
// the set must reach size 3, which shows that both end values really occur.
TEST(AdsShowGame, OneInSurvivalElseADrawFromZeroToTwo) {
  std::set<int> seen;
  for (std::uint64_t seed = 1; seed <= 40; ++seed) {
    MenuWorld m;
    m.load();
    // Seeded before the component exists, so its draw in the next step depends on this seed.
    m.w.services().random.setSeed(seed);
    auto& ads = m.w.create("Ads").add<AdsShowGame>();
    m.steps(1);
    EXPECT_GE(ads.chanceAds, 0);
    EXPECT_LE(ads.chanceAds, 2);
    seen.insert(ads.chanceAds);
    EXPECT_EQ(ads.Manager.get(), m.w.find("GameManager"));
  }
  EXPECT_EQ(seen.size(), 3u);
  MenuWorld m;
  m.load();
  // Set before the step in which the component picks its value; in Survival that value is 1
  // without regard to the draw.
  m.gm().Survival = true;
  auto& ads = m.w.create("Ads").add<AdsShowGame>();
  m.steps(1);
  EXPECT_EQ(ads.chanceAds, 1);
}

// ------------------------------------------------------------------ consent

struct ConsentMenu {
  MenuWorld m;
  GameObject* panel = nullptr;
  GameObject* privacy = nullptr;

  // Language and stored answer are put in place before the scene loads. A negative eu leaves the
  // key out of the store, which is a different case from a stored 0. The question itself is left
  // to the test, which calls AffichageGdp.
  ConsentMenu(const std::string& language, int eu) {
    dynamic_cast<FakeApp&>(*m.w.services().app).languageName = language;
    if (eu >= 0) m.prefs().setInt(keys::kEu, eu);
    m.load([this](World& w) {
      GameObject& overlay = w.create("Menu Ecran");
      overlay.add<ScreenOverlay>();
      panel = &buildConsentPanel(w, &overlay);
      privacy = &buildPrivacyButton(w, overlay, {-550, -300});
    });
  }
};

// The panel opens when the language is European and the stored value is not 1, so French asks for
// both a missing key and 0. IsEuropean follows the language alone: French with 1 is European but
// not asked. ActiveAd is off exactly while the question is open.
TEST(Consent, TheQuestionIsAskedOnceForEuropeanLanguages) {
  struct Case {
    std::string language;
    int eu;  // -1: never stored
    bool european, asked;
  };
  const std::vector<Case> cases = {
      {"English", -1, false, false},
      {"French", -1, true, true},
      {"French", 0, true, true},
      {"French", 1, true, false},
      {"German", -1, true, true},
      {"SerboCroatian", -1, true, true},
      {"Swedish", 1, true, false},
      {"Japanese", -1, false, false},
      {"ChineseSimplified", 0, false, false},
      {"Russian", -1, false, false},
      {"Unknown", -1, false, false},
  };
  for (const Case& c : cases) {
    ConsentMenu menu(c.language, c.eu);
    GameManager& gm = menu.m.gm();
    consent::AffichageGdp(gm);
    EXPECT_EQ(gm.IsEuropean, c.european) << c.language;
    EXPECT_EQ(menu.panel->activeSelf(), c.asked) << c.language << " Eu=" << c.eu;
    EXPECT_EQ(gm.ActiveAd, !c.asked) << c.language;
    // Asking the question does not show the privacy button; that takes a call to
    // ActivatePrivacyButton.
    EXPECT_FALSE(menu.privacy->activeSelf());
  }
}

TEST(Consent, EuropeanLanguageNames) {
  int count = 0;
  for (const char* name :
       {"Bulgarian", "Catalan",    "Czech",   "Danish",     "Dutch",     "Estonian",
        "Finnish",   "French",     "German",  "Greek",      "Hungarian", "Italian",
        "Latvian",   "Lithuanian", "Polish",  "Portuguese", "Romanian",  "SerboCroatian",
        "Slovak",    "Slovenian",  "Spanish", "Swedish"})
    count += consent::isEuropeanLanguage(name);
  // Each recognised name adds 1, so 22 means that none of the listed names was missed.
  EXPECT_EQ(count, 22);
  // The hyphenated spelling and a lower-case name are accepted too.
  EXPECT_TRUE(consent::isEuropeanLanguage("Serbo-Croatian"));
  EXPECT_TRUE(consent::isEuropeanLanguage("french"));
  // The whole name has to match, so "Frenchy" is refused although it begins with "French".
  for (const char* name : {"English", "Norwegian", "Icelandic", "Basque", "", "Frenchy"})
    EXPECT_FALSE(consent::isEuropeanLanguage(name)) << name;
}

TEST(Consent, EitherAnswerStoresItClosesThePanelAndThePrivacyButtonAppears) {
  for (bool accept : {true, false}) {
    ConsentMenu menu("French", -1);
    GameManager& gm = menu.m.gm();
    consent::AffichageGdp(gm);
    ASSERT_TRUE(menu.panel->activeSelf());
    // Forced off so that the true value checked below must come from answer().
    gm.ActiveAd = false;
    consent::answer(gm, accept);
    EXPECT_FALSE(menu.panel->activeSelf());
    EXPECT_TRUE(gm.ActiveAd);
    EXPECT_EQ(menu.m.prefs().getInt(keys::kEu), 1);
    // kEu records that an answer was given, kPersoAd which one it was. The default of -1 tells a
    // stored refusal, 0, from a key that was never written.
    EXPECT_EQ(menu.m.prefs().getInt(keys::kPersoAd, -1), accept ? 1 : 0);
    ASSERT_FALSE(menu.m.host->calls.empty());
    EXPECT_EQ(menu.m.host->calls.back().method, "BtnClick");
    EXPECT_EQ(menu.m.host->calls.back().args[0], accept ? "AcceptGDPR" : "RefuseGDPR");
    consent::ActivatePrivacyButton(gm);
    EXPECT_TRUE(menu.privacy->activeSelf());
    EXPECT_EQ(gm.PrivacyButton.get(), menu.privacy);
  }
}

TEST(Consent, ThePrivacyButtonIsFoundOncePerMenuLoadAndReopensTheQuestion) {
  ConsentMenu menu("French", 1);
  GameManager& gm = menu.m.gm();
  consent::ActivatePrivacyButton(gm);
  ASSERT_TRUE(menu.privacy->activeSelf());
  menu.privacy->setActive(false);  // a mode button hides it
  // The button was already found in this menu load, so a second call leaves it alone. Otherwise it
  // would reappear while a mode is hiding it.
  consent::ActivatePrivacyButton(gm);
  EXPECT_FALSE(menu.privacy->activeSelf());
  consent::reopen(gm);
  EXPECT_TRUE(menu.panel->activeSelf());
  EXPECT_TRUE(menu.m.w.services().log.contains("Privacy Police"));
  EXPECT_EQ(menu.m.host->calls.back().args[0], "PrivacyButton");
  // The next menu load brings a new button, which is found again.
  menu.m.w.loadSceneNow(0);
  consent::ActivatePrivacyButton(gm);
  // Looked up by name in the reloaded scene, so the comparison shows that gm no longer points to
  // the button of the previous load.
  GameObject* again = menu.m.w.find("PrivacyButton");
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(gm.PrivacyButton.get(), again);
}

// An unset variable uses the default page quietly, while one that is set but empty or unusable
// uses the default with a warning. Spaces around an address are trimmed; a space inside it makes
// it unusable.
TEST(Consent, ThePolicyPageAddressIsASetting) {
  struct Case {
    std::optional<std::string> env;
    std::string opened;
    bool warned;
  };
  const std::vector<Case> cases = {
      {std::nullopt, consent::kDefaultPolicyUrl, false},
      {std::string("  https://example.org/policy.html "), "https://example.org/policy.html", false},
      {std::string("file:///etc/passwd"), consent::kDefaultPolicyUrl, true},
      {std::string("https://x.org/a b"), consent::kDefaultPolicyUrl, true},
      {std::string(""), consent::kDefaultPolicyUrl, true},
  };
  for (const Case& c : cases) {
    MenuWorld m;
    m.load();
    // The lookup is passed in as a function, so the test does not touch the real environment.
    EnvLookup env = [&c](const char* name) -> std::optional<std::string> {
      if (std::string(name) == consent::kPolicyUrlVariable) return c.env;
      return std::nullopt;
    };
    consent::myClick(m.gm(), env);
    auto& app = dynamic_cast<FakeApp&>(*m.w.services().app);
    ASSERT_EQ(app.openedUrls.size(), 1u);
    EXPECT_EQ(app.openedUrls[0], c.opened);
    EXPECT_TRUE(m.w.services().log.contains("qap!!!!!!!!!!!!!!!"));
    // The warning is recognised by the variable's name appearing in the log.
    EXPECT_EQ(m.w.services().log.containsText(consent::kPolicyUrlVariable), c.warned);
  }
}

// The device language comes from FRAYMARK_LANGUAGE in a scripted run; the
// settings' creation asks the question, and the answers are stored in the
// preference file.
TEST(ConsentRun, AFrenchDeviceIsAskedAndTheAnswerIsStored) {
  const std::string prefsPath = ::testing::TempDir() + "/consent_run_prefs.txt";
  // A file left by an earlier run would hold a stored answer of 1, and then the question would not
  // be asked.
  std::remove(prefsPath.c_str());
  const char* before = std::getenv("FRAYMARK_LANGUAGE");
  // The value is copied because setenv may invalidate the pointer from getenv. Afterwards before
  // only tells whether the variable was set.
  const std::string saved = before ? before : "";
  setenv("FRAYMARK_LANGUAGE", "French", 1);
  AdMander::resetRunState();
  RunnerOptions o;
  o.prefsPath = prefsPath;
  // The GameManager is created last, so the panel and the bridge already exist when its creation
  // asks the question.
  o.registerScenes = [](World& w) {
    w.registerScene(0, "Consent", [](World& world) {
      GameObject& cam = world.create("Main Camera");
      cam.setPosition(Vec3(0, 0, -10));
      cam.add<Camera>();
      cam.add<AudioSource>();
      GameObject& overlay = world.create("Menu Ecran");
      overlay.add<ScreenOverlay>();
      buildConsentPanel(world, &overlay);
      buildAdMander(world);
      world.create("GameManager").add<GameManager>();
    });
  };
  // The script prints the state with the question open, taps the refusal, lets two frames pass and
  // prints the panel again.
  ScriptResult r = runScript(
      "print Gdp transform active\n"
      "print GameManager GameManager IsEuropean\n"
      "print GameManager GameManager ActiveAd\n"
      "tap RefuseGDPR\n"
      "step 2\n"
      "print Gdp transform active\n",
      o);
  // Put back before the first ASSERT, which would leave the test and let the French setting reach
  // later ones.
  if (before)
    setenv("FRAYMARK_LANGUAGE", saved.c_str(), 1);
  else
    unsetenv("FRAYMARK_LANGUAGE");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("Gdp.transform.active = true"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("GameManager.GameManager.IsEuropean = true"), std::string::npos);
  EXPECT_NE(r.out.find("GameManager.GameManager.ActiveAd = false"), std::string::npos);
  EXPECT_NE(r.out.find("host> BtnClick RefuseGDPR"), std::string::npos) << r.out;
  // The panel is printed twice, so finding both true and false in the output shows that it was
  // open before the tap and closed after it.
  EXPECT_NE(r.out.find("Gdp.transform.active = false"), std::string::npos) << r.out;
  // A new Prefs reads the file from disk, which proves that the answers were saved and not just
  // held in memory during the run.
  Prefs stored(prefsPath);
  EXPECT_EQ(stored.getInt(keys::kEu), 1);
  EXPECT_EQ(stored.getInt(keys::kPersoAd, -1), 0);
}

}  // namespace
}  // namespace fm
