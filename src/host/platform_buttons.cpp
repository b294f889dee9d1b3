/*
 * Shows or hides the menu's store buttons by the platform name the host reports, passes their taps
 * to the host bridge, and runs the question about personalised ads. PlatformButtons subscribes in
 * onShow and asks for reports in onStart; the answers arrive in ChangePlatform and ChangeAgeText.
 * In the consent part, AffichageGdp either settles the question by setting ActiveAd or shows the
 * "Gdp" panel, and answer() then stores the choice that the next run's AffichageGdp reads. The
 * bridge, the prefs and the app services may be absent, in which case the step is logged or
 * skipped.
 */
#include "host/platform_buttons.h"

#include <algorithm>
#include <array>

#include "host/ad_mander.h"
#include "platform/fields.h"
#include "platform/services.h"
#include "settings/game_manager.h"

namespace fm {

namespace {

// An empty reference is skipped, and setActive is called only on a real change, so repeated
// platform reports do not re-trigger it.
void setShown(const ObjectRef& ref, bool on) {
  if (GameObject* o = ref.get(); o && o->activeSelf() != on) o->setActive(on);
}

// Notifies the host through the bridge; without one there is nobody to
// tell, which the log records.
void notify(World& w, const std::string& name) {
  if (AdMander* bridge = AdMander::Instance.get())
    bridge->BtnClick(name);
  else
    w.services().log.write("----没有宿主桥接: " + name + "----");
}

// The agreement has its own bridge call instead of a BtnClick name, so it cannot go through
// notify.
void openAgreement(World& w) {
  if (AdMander* bridge = AdMander::Instance.get())
    bridge->PA();
  else
    w.services().log.write("----没有宿主桥接: PA----");
}

}  // namespace

// ------------------------------------------------------------ PlatformButtons

std::string PlatformButtons::ageString;

void PlatformButtons::describe(Fields& f) {
  f.add("More", More);
  f.add("CCTS", CCTS);
  f.add("PA", PA);
  f.add("AgeImage_hw", AgeImage_hw);
  f.add("AgeImage_vivo", AgeImage_vivo);
  f.add("CC", CC);
  f.add("ADButton", ADButton);
  f.add("ADButton_hw", ADButton_hw);
  f.add("agePanel", agePanel);
  f.add("ageText", ageText);
  f.add("ageString", ageString);
}

void PlatformButtons::onShow() {
  // Shown again after a hide: one listener each, not two.
  AdMander::platformChangeAction.remove(*this);
  AdMander::ageTextAction.remove(*this);
  // The callbacks capture this directly; the component passed first is the key by which onHide
  // removes them.
  AdMander::platformChangeAction.add(*this, [this](const std::string& p) { ChangePlatform(p); });
  AdMander::ageTextAction.add(*this, [this](const std::string& t) { ChangeAgeText(t); });
}

void PlatformButtons::onHide() {
  AdMander::platformChangeAction.remove(*this);
  AdMander::ageTextAction.remove(*this);
}

void PlatformButtons::onStart() {
  AdMander* bridge = AdMander::Instance.get();
  if (!bridge) {
    world().services().log.write("----没有宿主桥接，平台按钮保持隐藏----");
    return;
  }
  bridge->ChangePA();
  bridge->ChangePlatform();
  bridge->BtnClick("ChangeAgeText");
}

// Names are compared exactly, so "Huawei" counts as another platform. "vivo" shows CCTS, PA,
// AgeImage_vivo and the ADButton list and hides the rest; "desktop" matches none of the three and
// leaves only the ADButton list.
void PlatformButtons::ChangePlatform(const std::string& platform) {
  const bool huawei = platform == "huawei", vivo = platform == "vivo", oppo = platform == "oppo";
  setShown(More, oppo);
  setShown(CCTS, oppo || vivo);
  setShown(PA, oppo || vivo);
  setShown(AgeImage_vivo, vivo);
  setShown(AgeImage_hw, huawei);
  setShown(CC, huawei);
  for (const ObjectRef& b : ADButton) setShown(b, !huawei);
  for (const ObjectRef& b : ADButton_hw) setShown(b, huawei);
  // The panel goes by the platform stored on AdMander, not by the argument. showAge is static, so
  // clearing it also stops a later menu from opening the panel again.
  const std::string& last = AdMander::platformString;
  if (AdMander::showAge && (last == "huawei" || last == "vivo")) {
    setShown(agePanel, true);
    AdMander::showAge = false;
  }
}

// The first non-empty text wins: after "A", a later "B" still puts "A" on the label, even in a new
// menu, until resetRunState clears the static string.
void PlatformButtons::ChangeAgeText(const std::string& text) {
  if (ageString.empty()) ageString = text;
  if (TextLabel* label = ageText.get()) label->text = ageString;
}

void PlatformButtons::ClickMore() { notify(world(), "More"); }
void PlatformButtons::ClickCCTS() { notify(world(), "CCTS"); }
void PlatformButtons::ClickPA() { openAgreement(world()); }

// -------------------------------------------------------------------- ADClick

Ref<ADClick> ADClick::instance;

void ADClick::describe(Fields& f) {
  // Exposed through a getter because instance is static; id 0 stands for no instance.
  f.addProperty("instance", FieldKind::Object,
                [] { return Value(ObjectLink{instance ? instance->object().id() : 0}); });
  f.add("Mgr", Mgr);
}

// The newest ADClick takes over instance. The first usable object tagged "Mgr" is shown; without
// one Mgr stays empty and setShown does nothing.
void ADClick::onCreate() {
  instance = Ref<ADClick>(this);
  Mgr = nullptr;
  for (GameObject* o : world().allObjects())
    if (o->hasTag("Mgr") && !o->pendingDestroy() && !o->isTemplate()) {
      Mgr = ObjectRef(o);
      break;
    }
  setShown(Mgr, true);
}

void ADClick::CC() { notify(world(), "CC"); }
void ADClick::CCTS() { notify(world(), "CCTS"); }
void ADClick::More() { notify(world(), "More"); }
void ADClick::PA() { openAgreement(world()); }

// --------------------------------------------------------------- ad chances

void AdBanner::describe(Fields& f) { f.add("chanceAds", chanceAds); }

void AdsShowGame::describe(Fields& f) {
  f.add("chanceAds", chanceAds);
  f.add("gManag", gManag);
  f.add("Manager", Manager);
}

void AdsShowGame::onStart() {
  GameObject* manager = world().find("GameManager");
  Manager = ObjectRef(manager);
  gManag = Ref<GameManager>(manager ? manager->get<GameManager>() : nullptr);
  GameManager* gm = gManag.get();
  // The condition groups as (gm && gm->Survival), so a missing manager leads to the random draw,
  // just like a mode other than survival.
  chanceAds = gm && gm->Survival ? 1 : world().services().random.range(0, 2);
}

// -------------------------------------------------------------------- consent

namespace consent {

namespace {

// Entries must equal the output of canonicalLanguageName exactly. The size is fixed: fewer names
// than 22 would leave null pointers for the comparison in isEuropeanLanguage.
constexpr std::array<const char*, 22> kEuropean = {
    "Bulgarian", "Catalan",    "Czech",   "Danish",     "Dutch",     "Estonian",
    "Finnish",   "French",     "German",  "Greek",      "Hungarian", "Italian",
    "Latvian",   "Lithuanian", "Polish",  "Portuguese", "Romanian",  "SerboCroatian",
    "Slovak",    "Slovenian",  "Spanish", "Swedish"};

void showPanels(World& w) {
  for (Sprite* s : w.all<Sprite>(true))
    if (s->object().name() == kPanelName) setShown(ObjectRef(s->object()), true);
}

std::string trimmed(const std::string& s) {
  std::size_t b = s.find_first_not_of(" \t\r\n");
  if (b == std::string::npos) return {};
  std::size_t e = s.find_last_not_of(" \t\r\n");
  // For "  ab " b is 2 and e is 3, so two characters are kept.
  return s.substr(b, e - b + 1);
}

}  // namespace

bool isEuropeanLanguage(std::string_view language) {
  // "Serbo-Croatian" and "serbocroatian" name the same language.
  std::string squeezed;
  for (char c : language)
    if (c != '-' && c != ' ') squeezed += c;
  const std::string name = canonicalLanguageName(squeezed);
  // A name without a canonical form counts as not European, so the question is not asked.
  if (name.empty()) return false;
  return std::any_of(kEuropean.begin(), kEuropean.end(), [&](const char* e) { return name == e; });
}

// IsEuropean is only ever raised here, so a value set earlier survives when the app services are
// missing. Without prefs an earlier answer cannot be read, and a European player is asked again.
void AffichageGdp(GameManager& gm) {
  World& w = gm.world();
  if (AppServices* app = w.services().app.get(); app && isEuropeanLanguage(app->language()))
    gm.IsEuropean = true;
  if (!gm.IsEuropean) {
    gm.ActiveAd = true;
    return;
  }
  Prefs* prefs = w.services().prefs.get();
  if (prefs && prefs->getInt(keys::kEu, 0) != 0) {
    gm.ActiveAd = true;
    return;
  }
  showPanels(w);
}

// Refusing settles the question too; only "PersoAd" records which answer was given. "Eu" is
// written last because it is the mark AffichageGdp trusts: if the run stops between the two
// writes, the player is asked again. Without prefs the answer lasts only through ActiveAd.
void answer(GameManager& gm, bool accept) {
  World& w = gm.world();
  notify(w, accept ? kAcceptName : kRefuseName);
  Prefs* prefs = w.services().prefs.get();
  if (prefs) prefs->setInt(keys::kPersoAd, accept ? 1 : 0);
  if (GameObject* panel = w.find(kPanelName)) panel->setActive(false);
  gm.ActiveAd = true;
  if (prefs) prefs->setInt(keys::kEu, 1);
}

void reopen(GameManager& gm) {
  World& w = gm.world();
  notify(w, kPrivacyButtonName);
  w.services().log.write("Privacy Police");
  showPanels(w);
}

// Does nothing while a button is already held. The loop does not stop at the first match, so with
// several buttons all are shown and the last one is remembered.
void ActivatePrivacyButton(GameManager& gm) {
  if (gm.PrivacyButton) return;
  for (Sprite* s : gm.world().all<Sprite>(true)) {
    GameObject& o = s->object();
    if (o.name() != kPrivacyButtonName) continue;
    gm.PrivacyButton = ObjectRef(o);
    o.setActive(true);
  }
}

// An unset variable gives the default silently; a set one is trimmed before the check and logged
// only when refused.
std::string policyUrl(World& w, const EnvLookup& env) {
  if (env)
    if (auto v = env(kPolicyUrlVariable)) {
      std::string url = trimmed(*v);
      if (isOpenableUrl(url)) return url;
      w.services().log.write(std::string(kPolicyUrlVariable) +
                             " is not an openable address; using the default");
    }
  return kDefaultPolicyUrl;
}

void myClick(GameManager& gm, const EnvLookup& env) {
  World& w = gm.world();
  w.services().log.write("qap!!!!!!!!!!!!!!!");
  const std::string url = policyUrl(w, env);
  AppServices* app = w.services().app.get();
  // Missing app services and a failed openUrl end in the same log line, which carries the address.
  if (!app || !app->openUrl(url)) w.services().log.write("cannot open the privacy policy: " + url);
}

}  // namespace consent

// The settings object's consent methods are defined here, with the flow.
void GameManager::AffichageGdp() { consent::AffichageGdp(*this); }

void GameManager::ActivatePrivacyButton() { consent::ActivatePrivacyButton(*this); }

void GameManager::myClick() { consent::myClick(*this); }

}  // namespace fm
