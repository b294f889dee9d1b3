// The fight camera: chases the fighters and zooms with their distance.
#pragma once

#include "platform/core.h"
#include "platform/render.h"

namespace fm {

class GameManager;

// Zoom rule constants: at the reference distance the half-height is the
// base half-height.
constexpr float kCameraReferenceDistance = 16.9f;
constexpr float kCameraBaseHalfHeight = 11.69f;

class cameraDualJoystick : public Component {
  FM_COMPONENT(cameraDualJoystick)
 public:
  Ref<GameManager> SkinChoose;
  Vec3 Zoom;
  ObjectRef Joueur;   // the blue fighter's tracked part
  ObjectRef Joueur2;  // the red fighter's tracked part
  float xpos = 0.0f;
  float ypos = 0.0f;
  float delay = 0.0f;  // horizontal offset added to the target
  float tailleCamera = kCameraBaseHalfHeight;
  float SmouthCamera = 0.0f;
  Ref<Camera> cam;
  float TwoPlayerFocusValue = 0.0f;  // smallest half-height in two-player survival

  // The half-height the zoom rule gives for a distance, by mode.
  static float twoHumansHalfHeight(float distance);
  static float againstComputerHalfHeight(float distance);
  static float twoPlayerSurvivalHalfHeight(float distance, float floor);

  void describe(Fields& f) override;
  void onCreate() override;
  void onFrame() override;

 private:
  Camera* camera() const;
  void chase(Vec2 target, float gain, float dt);
};

}  // namespace fm
