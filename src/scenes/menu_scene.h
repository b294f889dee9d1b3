// The menu scene (build index 0, "Menu"): the settings object with its
// persistent overlay (home button, mute indicator), the camera and a
// title card.
#pragma once

namespace fm {

class World;

constexpr int kMenuSceneIndex = 0;
constexpr const char* kMenuSceneName = "Menu";

// Scene values of the settings object.
namespace menu {
constexpr float kVolumeMax = 1.0f;
constexpr int kBlueColourIndex = 12;  // (0, 0, 1, 1)
constexpr int kRedColourIndex = 10;   // (1, 0, 0, 1)
constexpr int kAiLevel = 1;
}  // namespace menu

// Builds the menu scene's objects (a scene builder).
void buildMenuScene(World& world);
// Registers it as scene 0.
void registerMenuScene(World& world);

}  // namespace fm
