// Small menu helpers: the start of the menu scene, the rows that apply
// to one mode only, and the buttons that must answer while game time is
// stopped (the settings panel).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core.h"
#include "platform/math.h"
#include "platform/render.h"

namespace fm {

class DropDownSound;

// Reopens the customisation screen when the menu scene is loaded while
// it was showing (the "Weaponize" return).
class MenuStart : public Component {
  FM_COMPONENT(MenuStart)
 public:
  void onStart() override;
};

// Shows `row` only in the modes where its controls mean something.
class MenuModeRow : public Component {
  FM_COMPONENT(MenuModeRow)
 public:
  enum Rule : int {
    kOnePlayerDuel = 0,  // the computer's level
    kOnePlayer = 1,      // handedness
    kSameWeapon = 2,     // the same-weapon switch: both sides random, no survival
    kDuel = 3,           // health bars: no survival
    kNoPartner = 4,      // the survival partner has not joined
    kSurvival = 5,       // survival tips
  };
  int rule = kOnePlayerDuel;
  ObjectRef row;

  // The row's state for the current settings.
  bool wanted() const;
  void apply();
  void describe(Fields& f) override;
  void onStart() override { apply(); }
  void onFrame() override { apply(); }
};

// Stacks the shown rows of a column from `top` down, `spacing` apart, so
// a row that does not apply leaves no gap.
class MenuRowStack : public Component {
  FM_COMPONENT(MenuRowStack)
 public:
  std::vector<ObjectRef> rows;
  float top = 0.0f;
  float spacing = 60.0f;

  void apply();
  void describe(Fields& f) override;
  void onStart() override { apply(); }
  void onFrame() override { apply(); }
};

// Keeps a screen overlay's whole design (designSize units) on screen:
// on a screen narrower than the design, the overlay shows more units in
// height so that the design's width fits.
class MenuFit : public Component {
  FM_COMPONENT(MenuFit)
 public:
  Vec2 designSize{1280, 720};
  Ref<ScreenOverlay> overlay;

  void apply();
  void describe(Fields& f) override;
  void onStart() override { apply(); }
  void onFrame() override { apply(); }
};

// Writes a menu value the redraw has no label for (the selected costume
// numbers, the best survival score) on `label`, every frame.
class MenuValueCaption : public Component {
  FM_COMPONENT(MenuValueCaption)
 public:
  enum What : int { kBlueSkin = 0, kRedSkin = 1, kBestScore = 2 };
  int what = kBlueSkin;
  Ref<TextLabel> label;

  // The text for the current settings.
  std::string text() const;
  void describe(Fields& f) override;
  void onFrame() override;
};

// A button of the settings panel and its opener. The menu's own touch
// dispatch ignores every touch while the panel is open, so these read
// the touches themselves; the topmost collider under a new touch must be
// the button's own. Actions: "OpenSet", "CloseSet", "SetSound" (with
// `value`), "Privacy". `show` and `hide` are switched after the action.
class SettingsButton : public Component {
  FM_COMPONENT(SettingsButton)
 public:
  std::string action;
  int value = 0;
  Ref<DropDownSound> soundSwitch;
  ObjectRef show;
  ObjectRef hide;

  void press();
  bool hitAt(Vec2 pixel) const;
  void describe(Fields& f) override;
  void onShow() override;
  void onFrame() override;

 private:
  // A button shown by another button's press in this frame (the other
  // state of a switch, at the same place) must not take the same touch.
  std::int64_t shownFrame_ = -1;
};

}  // namespace fm
