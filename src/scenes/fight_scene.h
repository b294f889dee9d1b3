// The fight scene (build index 1): camera, sound players, joysticks, sky,
// clouds and sun, boundary frame, health bars and victory counters, the
// two fighters, the 32 arena templates and the match set-up that picks
// one of them.
#pragma once

namespace fm {

class World;

constexpr int kFightSceneIndex = 1;
constexpr const char* kFightSceneName = "duel";

// Scene values of the match set-up and the camera.
namespace fight {
constexpr int kStartDelaySteps = 50;  // one second at the default step
constexpr int kDuelMinMap = 0;
constexpr int kSurvivalMapSelection = -1;
constexpr float kCameraHalfHeight = 11.69f;
constexpr float kCameraDelay = 0.0f;
constexpr float kTwoPlayerFocus = 9.0f;
}  // namespace fight

// Builds the fight scene's objects (a scene builder).
void buildFightScene(World& world);
// Registers it as scene 1.
void registerFightScene(World& world);

}  // namespace fm
