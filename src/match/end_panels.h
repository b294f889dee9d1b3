// The fight scene's end, pause and score panels: the end panel opens when
// a match ends and stops game time; its buttons restart (after a rewarded
// video), go back to the menu, revive in survival (after a rewarded
// video), pause and continue. The score panel shows the survival scores.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "host/ad_mander.h"
#include "host/ui_layer.h"
#include "platform/core.h"
#include "platform/render.h"

namespace fm {

class EndGamePanel : public Component, public RewardReceiver {
  FM_COMPONENT(EndGamePanel)
 public:
  // The controller created last (the current fight scene's).
  static Ref<EndGamePanel> Instance;
  ObjectRef LeftJoyStick;
  ObjectRef RightJoyStick;
  ObjectRef Player1;
  ObjectRef Player2;
  bool IsNext = false;
  ObjectRef EndPanel;
  // Revive handlers; every health bar adds its own.
  std::vector<std::function<void()>> ResureHandler;
  ObjectRef ResureButton;
  bool IsLeft = false;

  // The end-of-match handler.
  void EndGame();
  // Buttons.
  void ReStart();
  void MainMenu();
  void Resure();
  void Pause();
  void Continue();
  // Called by the bridge once the rewarded video was watched.
  void RestartCallBack();
  void ReSureCallBack();

  bool isPaused() const { return IsPause; }
  // Runs a button operation by name ("ReStart", "MainMenu", "Resure",
  // "Pause", "Continue"); false for an unknown name.
  bool invoke(std::string_view operation);

  bool hasRewardCallback(std::string_view method, bool withParameter) const override;
  void runRewardCallback(std::string_view method, const std::string* parameter) override;

  void describe(Fields& f) override;
  void onCreate() override;
  void onDestroy() override;

 private:
  bool IsPause = false;
};

// The panel shown at the end: its revive button only in survival.
class EndPanel : public Component {
  FM_COMPONENT(EndPanel)
 public:
  ObjectRef resureButton;

  void describe(Fields& f) override;
  void onShow() override;
};

class ScorePanel : public Component {
  FM_COMPONENT(ScorePanel)
 public:
  static Ref<ScorePanel> Instance;
  Ref<TextLabel> currScoreText;
  Ref<TextLabel> highScoreText;
  int currScore = 0;
  int HighScore = 0;

  void UpdateHighScore();
  void UpdateCurrScore(const std::string& text);

  void describe(Fields& f) override;
  void onCreate() override;
};

// A tappable panel button: a touch that begins on its collider (the
// topmost one under the finger) runs `action` on `panel`, then shows
// `show` and hides `hide` when they are set. Reads touches every frame,
// so it answers while game time is stopped.
class PanelButton : public Component {
  FM_COMPONENT(PanelButton)
 public:
  std::string action;
  Ref<EndGamePanel> panel;
  ObjectRef show;
  ObjectRef hide;

  // Runs the button as if tapped.
  void press();
  // The topmost collider under a screen pixel belongs to this button.
  bool hitAt(Vec2 pixel) const;

  void describe(Fields& f) override;
  void onFrame() override;
};

// Whole number of a stored score, truncated toward zero; 0 for a value
// that is not a finite number, clamped to the int range.
int truncatedScore(float value);

}  // namespace fm
