// The menu's store-platform buttons and the privacy-consent flow: the
// buttons follow the platform the host reports (huawei, vivo, oppo or
// another), the age-rating panel opens once per run on two platforms,
// players whose device language is European are asked once for consent
// to personalised advertising, and the privacy button reopens the
// question.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/app_services.h"
#include "platform/core.h"
#include "platform/render.h"

namespace fm {

class GameManager;

class PlatformButtons : public Component {
  FM_COMPONENT(PlatformButtons)
 public:
  ObjectRef More;                      // more games: oppo
  ObjectRef CCTS;                      // host-defined: oppo, vivo
  ObjectRef PA;                        // privacy agreement: oppo, vivo
  ObjectRef AgeImage_hw;               // age-rating picture: huawei
  ObjectRef AgeImage_vivo;             // age-rating picture: vivo
  ObjectRef CC;                        // host-defined: huawei
  std::vector<ObjectRef> ADButton;     // every platform but huawei
  std::vector<ObjectRef> ADButton_hw;  // huawei
  ObjectRef agePanel;
  Ref<TextLabel> ageText;
  // The first age-rating text of the run.
  static std::string ageString;

  // The host's reports.
  void ChangePlatform(const std::string& platform);
  void ChangeAgeText(const std::string& text);
  // Buttons.
  void ClickMore();
  void ClickCCTS();
  void ClickPA();

  static void resetRunState() { ageString.clear(); }

  void describe(Fields& f) override;
  void onShow() override;
  void onHide() override;
  void onStart() override;
};

// The title screen's advertising buttons: the group tagged "Mgr" is shown
// when the menu starts (the mode buttons hide it).
class ADClick : public Component {
  FM_COMPONENT(ADClick)
 public:
  static Ref<ADClick> instance;
  ObjectRef Mgr;

  void CC();
  void CCTS();
  void More();
  void PA();

  void describe(Fields& f) override;
  void onCreate() override;
};

// Advertising hooks of the scenes; the host decides what they lead to.
class AdBanner : public Component {
  FM_COMPONENT(AdBanner)
 public:
  int chanceAds = 0;
  void describe(Fields& f) override;
};

// The per-match ad chance: 1 in survival, else a draw from 0–2. Nothing
// reads it yet.
class AdsShowGame : public Component {
  FM_COMPONENT(AdsShowGame)
 public:
  int chanceAds = 0;
  ObjectRef Manager;

  void describe(Fields& f) override;
  void onStart() override;

 private:
  Ref<GameManager> gManag;
};

// The consent operations of the settings object (GameManager forwards
// AffichageGdp, ActivatePrivacyButton and myClick here) and the answers
// of the menu's consent buttons.
namespace consent {

constexpr const char* kPanelName = "Gdp";
constexpr const char* kAcceptName = "AcceptGDPR";
constexpr const char* kRefuseName = "RefuseGDPR";
constexpr const char* kPrivacyButtonName = "PrivacyButton";
// The privacy-policy page: FRAYMARK_PRIVACY_POLICY_URL, else this.
constexpr const char* kPolicyUrlVariable = "FRAYMARK_PRIVACY_POLICY_URL";
constexpr const char* kDefaultPolicyUrl = "https://www.kelvora.com/fraymark/privacy-policy";

// The 22 device languages (engine names) that are asked for consent.
bool isEuropeanLanguage(std::string_view language);

// Run once when the first settings object is created: a European
// language sets IsEuropean; the question is settled (ActiveAd) unless it
// is European and unanswered ("Eu" = 0), in which case every sprite
// object named "Gdp", hidden ones included, is shown.
void AffichageGdp(GameManager& gm);
// The answer of "AcceptGDPR" (accept) or "RefuseGDPR": tells the host,
// stores "PersoAd" (1 / 0), hides "Gdp", settles the question and stores
// "Eu" = 1.
void answer(GameManager& gm, bool accept);
// The privacy button's tap: tells the host, logs "Privacy Police" and
// shows every sprite object named "Gdp", hidden ones included.
void reopen(GameManager& gm);
// Finds and shows the privacy button once per menu load (the menu runs it
// on the title screen once "Eu" is 1).
void ActivatePrivacyButton(GameManager& gm);
// Opens the privacy-policy page.
void myClick(GameManager& gm, const EnvLookup& env = processEnvironment());
// The privacy-policy address from the environment (a bad value falls
// back to the default with a log line).
std::string policyUrl(World& w, const EnvLookup& env);

}  // namespace consent

}  // namespace fm
