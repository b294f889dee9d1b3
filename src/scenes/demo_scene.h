// The engine demo scene (build index 2, `fraymark --engine-demo`): a
// floor, a few falling boxes and circles, a body that the left joystick
// drags, text labels in Chinese, a launch counter kept in the
// preferences, a click on every hard landing and a title the host can
// change. It exercises every engine service end to end, apart from the
// game's own scenes.
#pragma once

#include <string>

#include "platform/core.h"
#include "platform/joystick.h"
#include "platform/math.h"
#include "platform/render.h"

namespace fm {

constexpr int kDemoSceneIndex = 2;
constexpr const char* kDemoSceneName = "Demo";
// Preference key of the launch counter.
constexpr const char* kDemoLaunchKey = "demo.launches";

// Layout shared with the screenshot checks. The HUD is an overlay whose
// units are pixels of a 720-pixel-high screen, origin at the centre.
constexpr float kDemoCameraHalfHeight = 5.0f;
constexpr float kDemoHudHalfHeight = 360.0f;
constexpr Vec2 kDemoTitleAt{0.0f, 290.0f};
constexpr float kDemoTitleSize = 64.0f;
constexpr Color kDemoTitleColor{1.0f, 1.0f, 1.0f, 1.0f};
constexpr Color kDemoBackground{0.08f, 0.10f, 0.16f, 1.0f};
// The dragged body alone has this colour.
constexpr Color kDemoDraggedColor{1.0f, 0.55f, 0.1f, 1.0f};
constexpr Vec2 kDemoDraggedStart{-4.0f, -2.9f};

// Moves its kinematic body each physics step by the stick's input times
// `speed` (units per second per unit of input), kept inside the box
// from boundsMin to boundsMax.
class DemoDragger : public Component {
  FM_COMPONENT(DemoDragger)
 public:
  Ref<Joystick> stick;
  float speed = 40.0f;
  Vec2 boundsMin{-7.8f, -3.1f};
  Vec2 boundsMax{7.8f, 4.2f};

  void describe(Fields& f) override;
  void onFixedStep() override;
};

// The scene's bookkeeping: counts launches in the preferences, shows the
// count, counts hard landings, and answers the host's "SetTitle".
class DemoStats : public Component {
  FM_COMPONENT(DemoStats)
 public:
  int launches = 0;
  int landings = 0;
  Ref<TextLabel> title;
  Ref<TextLabel> counter;

  void describe(Fields& f) override;
  void onCreate() override;
  void onStart() override;
  void noteLanding();

 private:
  void showCounter();
};

// Clicks on "Main Camera"'s sound player when its body hits something
// faster than `minSpeed`; the first hard landing of each body is logged.
class LandingClick : public Component {
  FM_COMPONENT(LandingClick)
 public:
  float minSpeed = 1.0f;
  bool landed = false;

  void describe(Fields& f) override;
  void onContactBegin(const Contact& c) override;
};

// Builds the demo scene's objects into `world` (a scene builder).
void buildDemoScene(World& world);

}  // namespace fm
