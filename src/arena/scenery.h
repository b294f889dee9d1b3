// Moving and spawned scenery: shuttle platforms, jump pads that settle
// out of the ground, the station's warning lights, a breathing wave and
// parallax layers.
#pragma once

#include "platform/core.h"
#include "platform/render.h"

namespace fm {

class Fields;

// Shuttles along two legs, pausing after the second.
class MovibleObject : public Component {
  FM_COMPONENT(MovibleObject)
 public:
  Vec2 Moove1;  // units per second along its own axes
  int time1Max = 50, time1Actual = 50;
  Vec2 Moove2;
  int time2Max = 50, time2Actual = 50;
  int timePauseMax = 50, timePauseActual = 50;
  int state = 3;  // 1 leg 1, 2 leg 2, 3 pause

  void describe(Fields& f) override;
  void onShow() override;
  void onFixedStep() override;

 private:
  void move(Vec2 velocity);
};

// A jump pad spawned into the ground rises until it sits on top, within
// its first 200 steps.
class PropulseurPosition : public Component {
  FM_COMPONENT(PropulseurPosition)
 public:
  int time = 200;

  void describe(Fields& f) override;
  void onCreate() override { time = 200; }
  void onFixedStep() override;
  void onTriggerStay(const Contact& c) override;
};

// The station's warning lights: red while its train is near the station.
class GareManager : public Component {
  FM_COMPONENT(GareManager)
 public:
  ObjectRef Train1, Train2;
  ObjectRef AlarmeHaut, AlarmeBas;

  void describe(Fields& f) override;
  void onFrame() override;
};

// A wave sprite whose width breathes at random.
class waveModulation : public Component {
  FM_COMPONENT(waveModulation)
 public:
  float Mod = 0.0f;
  bool Grow = false;

  void describe(Fields& f) override;
  void onCreate() override;
  void onFixedStep() override;
};

// A background layer that follows the camera by a factor.
class Parralax : public Component {
  FM_COMPONENT(Parralax)
 public:
  ObjectRef Camera;
  Ref<LineRenderer> Background;
  Vec2 ActualCamPos, PastCamPos;
  float Speed = 0.5f;
  bool AdaptColor = false;

  void describe(Fields& f) override;
  void onCreate() override;
  void onFixedStep() override;
};

}  // namespace fm
