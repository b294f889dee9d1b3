/*
 * Ends, pauses, revives and restarts a fight by switching panels and setting the world's time
 * scale. Creating an EndGamePanel puts its hook in the process-wide end-of-match list; invoking
 * that list leads to EndGame, which stops time and shows the panel. PanelButton turns a touch into
 * a named operation through invoke. Restart and revive only ask the ad bridge for a rewarded
 * video, and their effect comes later through runRewardCallback. ScorePanel reads the stored best
 * score and hides itself once created.
 */
#include "match/end_panels.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/audio.h"
#include "platform/fields.h"
#include "platform/physics.h"
#include "platform/services.h"
#include "settings/common_handler.h"
#include "settings/game_manager.h"

namespace fm {

namespace {

// The end panel's entry in the process-wide end-of-match list. A named
// type, so that a panel can find and drop its own entry (and the entries
// of panels gone with an earlier scene).
struct EndGameHook {
  Ref<EndGamePanel> panel;
  void operator()() const {
    // The list outlives scenes, so the panel may be gone by now; an empty reference makes the call
    // do nothing.
    if (EndGamePanel* p = panel.get()) p->EndGame();
  }
};

void dropHooks(ComponentId ownId) {
  std::erase_if(CommonHandler::Instance().endGameHandle, [ownId](const std::function<void()>& f) {
    // target gives null for a callable of another type, so handlers added by others stay in the
    // list.
    const EndGameHook* h = f.target<EndGameHook>();
    return h && (!h->panel || h->panel.id() == ownId);
  });
}

void setShown(const ObjectRef& o, bool on) {
  if (GameObject* g = o.get()) g->setActive(on);
}

}  // namespace

// 12.9 becomes 12 and -3.7 becomes -3. The clamp must come before the cast, because converting a
// float outside the int range is undefined; 3e9 therefore ends as 2147483520.
int truncatedScore(float value) {
  if (!std::isfinite(value)) return 0;
  constexpr float kLow = static_cast<float>(std::numeric_limits<int>::min());
  constexpr float kHigh = 2147483520.0f;  // the largest float below 2^31
  return static_cast<int>(std::clamp(value, kLow, kHigh));
}

// -------------------------------------------------------------- EndGamePanel

Ref<EndGamePanel> EndGamePanel::Instance;

void EndGamePanel::describe(Fields& f) {
  f.addProperty("Instance", FieldKind::Object,
                [] { return Value(ObjectLink{Instance ? Instance->object().id() : 0}); });
  f.add("LeftJoyStick", LeftJoyStick);
  f.add("RightJoyStick", RightJoyStick);
  f.add("Player1", Player1);
  f.add("Player2", Player2);
  f.add("IsNext", IsNext);
  f.add("EndPanel", EndPanel);
  f.addProperty("ResureHandler", FieldKind::Int,
                [this] { return Value(static_cast<int>(ResureHandler.size())); });
  f.add("ResureButton", ResureButton);
  f.add("IsLeft", IsLeft);
  f.add("IsPause", IsPause);
}

void EndGamePanel::onCreate() {
  // Dropping first leaves a single entry for this panel even if onCreate runs twice, and clears
  // entries whose panel is gone.
  dropHooks(componentId());
  CommonHandler::Instance().endGameHandle.push_back(EndGameHook{Ref<EndGamePanel>(this)});
  Instance = Ref<EndGamePanel>(this);
}

void EndGamePanel::onDestroy() { dropHooks(componentId()); }

void EndGamePanel::EndGame() {
  setShown(EndPanel, true);
  setShown(LeftJoyStick, false);
  setShown(RightJoyStick, false);
  world().time().timeScale = 0.0f;
  GameManager* gm = GameManager::find(world());
  // IsEnd is read before it is set below, so a second call for the same match reports nothing to
  // the bridge. Reviving clears it, and a later end is reported again. Without a manager each call
  // reports.
  if (!gm || !gm->IsEnd)
    if (AdMander* bridge = AdMander::Instance.get()) bridge->BtnClick("EndGame");
  if (gm) gm->IsEnd = true;
}

void EndGamePanel::ReStart() {
  if (AdMander* bridge = AdMander::Instance.get())
    bridge->ShowReward("RestartCallBack", kTypeName, object());
}

void EndGamePanel::RestartCallBack() {
  if (!object().children().empty()) object().children().front()->setActive(false);
  IsNext = true;
  // EndGame or Pause left the scale at 0; it is put back before the scene loads.
  world().time().timeScale = 1.0f;
  world().reloadScene();
}

void EndGamePanel::MainMenu() {
  world().time().timeScale = 1.0f;
  if (GameManager* gm = GameManager::find(world())) {
    auto handlers = gm->BackHandle;  // a handler may change the list
    for (auto& h : handlers)
      if (h) h();
  }
}

void EndGamePanel::Resure() {
  if (AdMander* bridge = AdMander::Instance.get())
    bridge->ShowReward("ReSureCallBack", kTypeName, object());
}

// The revive handlers run first, before IsEnd is cleared and time runs again, so their work is
// finished when the match moves on. They run from a copy, which keeps the loop valid if one of
// them adds or removes a handler.
void EndGamePanel::ReSureCallBack() {
  auto handlers = ResureHandler;
  for (auto& h : handlers)
    if (h) h();
  GameManager* gm = GameManager::find(world());
  if (gm && gm->TwoPlayerSurvival) {
    // Both humans play on: each gets its stick back.
    setShown(LeftJoyStick, true);
    setShown(RightJoyStick, true);
  } else {
    // The side comes from the manager's IsLeft, not from this panel's field of that name; without
    // a manager the right stick is shown.
    setShown(gm && gm->IsLeft ? LeftJoyStick : RightJoyStick, true);
  }
  if (gm) gm->IsEnd = false;
  world().time().timeScale = 1.0f;
}

void EndGamePanel::Pause() {
  IsPause = true;
  world().time().timeScale = 0.0f;
  if (AdMander* bridge = AdMander::Instance.get()) bridge->BtnClick("Pause");
}

void EndGamePanel::Continue() {
  IsPause = false;
  world().time().timeScale = 1.0f;
}

bool EndGamePanel::invoke(std::string_view operation) {
  if (operation == "ReStart") {
    ReStart();
  } else if (operation == "MainMenu") {
    MainMenu();
  } else if (operation == "Resure") {
    Resure();
  } else if (operation == "Pause") {
    Pause();
  } else if (operation == "Continue") {
    Continue();
  } else {
    return false;
  }
  return true;
}

bool EndGamePanel::hasRewardCallback(std::string_view method, bool withParameter) const {
  return !withParameter && (method == "RestartCallBack" || method == "ReSureCallBack");
}

void EndGamePanel::runRewardCallback(std::string_view method, const std::string*) {
  if (method == "RestartCallBack")
    RestartCallBack();
  else if (method == "ReSureCallBack")
    ReSureCallBack();
}

// ------------------------------------------------------------------ EndPanel

void EndPanel::describe(Fields& f) { f.add("resureButton", resureButton); }

void EndPanel::onShow() {
  GameManager* gm = GameManager::find(world());
  // Set on every showing, so a change of mode takes effect; no manager hides the button.
  setShown(resureButton, gm && gm->Survival);
}

// ---------------------------------------------------------------- ScorePanel

Ref<ScorePanel> ScorePanel::Instance;

void ScorePanel::describe(Fields& f) {
  f.addProperty("Instance", FieldKind::Object,
                [] { return Value(ObjectLink{Instance ? Instance->object().id() : 0}); });
  f.add("currScoreText", currScoreText);
  f.add("highScoreText", highScoreText);
  f.add("currScore", currScore);
  f.add("HighScore", HighScore);
}

void ScorePanel::onCreate() {
  // Instance is stored before the panel hides itself, so callers can still reach the hidden panel
  // through it.
  Instance = Ref<ScorePanel>(this);
  UpdateHighScore();
  object().setActive(false);
}

void ScorePanel::UpdateHighScore() {
  Prefs* prefs = world().services().prefs.get();
  HighScore = truncatedScore(prefs ? prefs->getFloat(keys::kHighScore, 0.0f) : 0.0f);
  if (TextLabel* t = highScoreText.get()) t->text = "最高分数：" + std::to_string(HighScore);
}

void ScorePanel::UpdateCurrScore(const std::string& text) {
  // Written in place: the label keeps its storage from step to step.
  if (TextLabel* t = currScoreText.get()) t->text.assign("当前分数：").append(text);
}

// --------------------------------------------------------------- PanelButton

void PanelButton::describe(Fields& f) {
  f.add("action", action);
  f.add("panel", panel);
  f.add("show", show);
  f.add("hide", hide);
}

bool PanelButton::hitAt(Vec2 pixel) const {
  Camera* cam = mainCamera(world());
  if (!cam) return false;
  Collider* top = world().physics().overlapPoint(cam->screenToWorld(pixel));
  // Comparing with the topmost collider means that anything lying over the button takes the touch
  // instead.
  return top && &top->object() == &object();
}

void PanelButton::press() {
  if (GameObject* cam = world().find("Main Camera"))
    if (auto* player = cam->get<AudioSource>()) {
      GameManager* gm = GameManager::find(world());
      player->playOneShot(gm ? gm->clickSound : Clip::Click);
    }
  // The action may reload the scene or hide this button: keep handles.
  ObjectRef toShow = show, toHide = hide;
  // Runs before the two switches, so show and hide have the last word over what the action did to
  // those objects.
  if (EndGamePanel* p = panel.get()) p->invoke(action);
  setShown(toShow, true);
  setShown(toHide, false);
}

void PanelButton::onFrame() {
  for (const Touch& t : world().services().input.touches()) {
    if (t.phase != TouchPhase::Began || !hitAt(t.position)) continue;
    press();
    // One press per frame is enough: after it the scene may be reloading, so the remaining touches
    // and this button are left alone.
    return;
  }
}

}  // namespace fm
