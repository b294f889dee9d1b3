/*
 * Each frame the game mode selects a target point and a zoom rule, the camera covers part of the
 * remaining offset, and the new half-height is written last. One-player survival tracks Joueur
 * alone and returns before the zoom. The other modes need both fighters and leave the camera still
 * while either is absent.
 */
#include "fighter/camera_dual_joystick.h"

#include <algorithm>

#include "fighter/camerafollow.h"
#include "platform/fields.h"
#include "settings/game_manager.h"

namespace fm {

float cameraDualJoystick::twoHumansHalfHeight(float distance) {
  // At distance 26.9 this gives 11.69 + 10 / 4 = 14.19; below 16.9 the added term is negative and
  // the view tightens.
  return kCameraBaseHalfHeight + (distance - kCameraReferenceDistance) / 4.0f;
}

float cameraDualJoystick::againstComputerHalfHeight(float distance) {
  return kCameraBaseHalfHeight + (distance - kCameraReferenceDistance) / 5.0f;
}

float cameraDualJoystick::twoPlayerSurvivalHalfHeight(float distance, float floor) {
  return std::max(kCameraBaseHalfHeight + (distance - kCameraReferenceDistance) / 10.0f, floor);
}

void cameraDualJoystick::describe(Fields& f) {
  f.add("SkinChoose", SkinChoose);
  f.add("Zoom", Zoom);
  f.add("Joueur", Joueur);
  f.add("Joueur2", Joueur2);
  f.add("xpos", xpos);
  f.add("ypos", ypos);
  f.add("delay", delay);
  f.add("tailleCamera", tailleCamera);
  f.add("SmouthCamera", SmouthCamera);
  f.add("cam", cam);
  f.add("TwoPlayerFocusValue", TwoPlayerFocusValue);
}

Camera* cameraDualJoystick::camera() const {
  if (Camera* c = cam.get()) return c;
  return object().get<Camera>();
}

void cameraDualJoystick::onCreate() {
  if (!cam) cam = Ref<Camera>(object().get<Camera>());
  if (Camera* c = camera()) c->halfHeight = tailleCamera;
  SmouthCamera = tailleCamera;
  if (GameObject* o = world().find("GameManager"))
    SkinChoose = Ref<GameManager>(o->get<GameManager>());
  if (!SkinChoose) SkinChoose = GameManager::instance;
}

void cameraDualJoystick::chase(Vec2 target, float gain, float dt) {
  GameObject& self = object();
  Vec3 at = self.position();
  // Offset times gain is a speed, so a gap of 5 at gain 3 and a 0.02 s frame moves the camera 0.3.
  // The gain argument affects only the horizontal axis; the vertical one stays at 3.
  xpos = (delay + target.x - at.x) * gain;
  ypos = (target.y - at.y) * 3.0f;
  translateTwice(self, {xpos * dt, 0.0f}, {0.0f, ypos * dt});
  if (GameObject* j = Joueur.get()) {
    // Read after the move, so Zoom holds the offset from Joueur that is left this frame.
    Vec2 offset = self.position().xy() - j->position().xy();
    Zoom = Vec3(offset, 0.0f);
  }
}

void cameraDualJoystick::onFrame() {
  GameObject* one = Joueur.get();
  if (!one) return;
  GameObject* two = Joueur2.get();
  const float dt = world().time().scaledFrameDelta();
  const GameManager* gm = SkinChoose.get();
  // Without a GameManager all three flags are false, which selects the rule for two humans.
  const bool survival = gm && gm->Survival;
  const bool twoPlayerSurvival = gm && gm->TwoPlayerSurvival;
  const bool onePlayer = gm && gm->OnePlayer;

  const Vec2 p1 = one->position().xy();
  if (survival && !twoPlayerSurvival) {
    chase(p1, 3.0f, dt);
    return;  // no zoom: the starting half-height stays
  }
  if (!two) return;
  const Vec2 p2 = two->position().xy();
  const float d = distance(p1, p2);
  if (survival) {
    chase((p1 + p2) * 0.5f, 10.0f, dt);
    tailleCamera = twoPlayerSurvivalHalfHeight(d, TwoPlayerFocusValue);
  } else if (onePlayer) {
    // Weighted toward the human so the computer's side does not pull the view.
    chase((p1 * 5.0f + p2) / 6.0f, 3.0f, dt);
    tailleCamera = againstComputerHalfHeight(d);
  } else {
    chase((p1 + p2) * 0.5f, 3.0f, dt);
    tailleCamera = twoHumansHalfHeight(d);
  }
  if (Camera* c = camera()) c->halfHeight = tailleCamera;
}

}  // namespace fm
